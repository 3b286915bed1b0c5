// Where a live view is drawn in the host's widgets: it fills its parent in every kind of parent, both
// ways as the parent grows and shrinks, wherever the host moves the parent, and also when the parent
// was made in the same main-loop turn as the view. Checked on the pixels drawn and on the size the
// page itself sees, not only on the widgets' sizes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "htmlview/engine/gtk/LiveViewFixture.h"
#include "live/Toolkit.h"
#include "utils/strings/StringUtils.h"

namespace zivo::test {
namespace {

using namespace std::chrono_literals;

// Each page fills its view with its own colour and reports its size as <size>ID WxH</size>.
struct PageColour {
    const char* css;
    uint32_t argb;
};
constexpr PageColour kColours[] = {
    {"rgb(32,160,64)", 0xff20a040},
    {"rgb(200,40,40)", 0xffc82828},
    {"rgb(40,60,200)", 0xff283cc8},
};

std::string sizePage(const PageColour& colour) {
    return page(std::string("<style>html,body{margin:0;height:100%;background:") + colour.css +
                "}</style><script>"
                "function report() { send('Size', '<size>' + location.hash.slice(1) + ' ' + innerWidth + 'x' +"
                " innerHeight + '</size>'); }\n"
                "addEventListener('resize', report); addEventListener('load', report);</script>");
}

std::string pointerText(GtkWidget* widget) {
    std::string text;
    StringUtils::PtrToNativeStr(widget, text);
    return text;
}

// The widget as it is drawn now, in its own coordinates.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

Picture pictureOf(GtkWidget* widget) {
    Picture picture;
    picture.width = toolkit::width(widget);
    picture.height = toolkit::height(widget);
    std::string error;
    if (picture.width <= 0 || picture.height <= 0 ||
        !host::toolkit::drawWidget(widget, picture.width, picture.height, picture.pixels, error)) {
        return {};
    }
    return picture;
}

constexpr gint64 kPictureInterval = 100 * G_TIME_SPAN_MILLISECOND;

class ViewPlacement : public LiveViewFixture {
protected:
    std::string createViewInWidget(GtkWidget* parent, const std::string& id, size_t colour) {
        server.addPage("/page-" + id, sizePage(kColours[colour]));
        return command("CreateView", "<data><instanceID>" + id + "</instanceID><parentViewPtr>" + pointerText(parent) +
                                         "</parentViewPtr><initURL>" + server.url("/page-" + id) + "#" + id +
                                         "</initURL><callbackMessageName>" + kViewEvent +
                                         "</callbackMessageName></data>");
    }

    // The size the page last reported, "WxH", or "".
    std::string pageSize(const std::string& id) const {
        std::string last;
        for (const RecordedMessage& sent : host.messagesNamed("Size")) {
            const std::string size = elementText(sent.fields.xmlData.value_or(""), "size");
            if (size.rfind(id + " ", 0) == 0) last = size.substr(id.size() + 1);
        }
        return last;
    }

    static std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

    // The view `id` fills `area` (a rectangle of `reference`): its widget has that place and size, its
    // page sees that size, and the page's colour is drawn at the area's corners and nowhere next to them.
    ::testing::AssertionResult fills(const std::string& id, size_t colour, GtkWidget* reference,
                                     const toolkit::Bounds& area) {
        return fills(id, colour, reference, [&] { return area; });
    }

    // The same for an area that is known only once the widgets have their sizes.
    ::testing::AssertionResult fills(const std::string& id, size_t colour, GtkWidget* reference,
                                     const std::function<toolkit::Bounds()>& areaNow) {
        const uint32_t argb = kColours[colour].argb;
        toolkit::Bounds area;
        std::string why;
        gint64 lastPicture = 0;
        bool filled = false;
        const bool ok = GtkTestWindow::runUntil(
            [&] {
                if (filled) return true;
                why.clear();
                area = areaNow();
                const int left = int(area.x), top = int(area.y);
                const int right = int(area.x + area.width) - 1, bottom = int(area.y + area.height) - 1;
                WebKitWebView* view = viewNamed(id);
                if (!view) return (why = "no view"), false;
                const toolkit::Bounds bounds = toolkit::boundsIn(GTK_WIDGET(view), reference);
                if (!(bounds == area)) {
                    why = "the view is at " + std::to_string(bounds.x) + "," + std::to_string(bounds.y) + " " +
                          sizeText(int(bounds.width), int(bounds.height));
                    return false;
                }
                if (pageSize(id) != sizeText(int(area.width), int(area.height))) {
                    why = "the page sees " + pageSize(id);
                    return false;
                }
                // Drawing a picture takes the main loop a while: taken often, it would keep the window
                // from ever painting (its redraw has a lower priority than the wait's poll).
                const gint64 now = g_get_monotonic_time();
                if (now - lastPicture < kPictureInterval) return (why += " (no picture yet)"), false;
                lastPicture = now;
                const Picture picture = pictureOf(reference);
                for (auto [x, y] : {std::pair{left + 2, top + 2},
                                    {right - 2, bottom - 2},
                                    {(left + right) / 2, (top + bottom) / 2}}) {
                    if (picture.at(x, y) != argb) {
                        char value[16];
                        snprintf(value, sizeof value, "%08x", picture.at(x, y));
                        return (why = "not drawn at " + sizeText(x, y) + ", where the picture of " +
                                      sizeText(picture.width, picture.height) + " has " + value),
                               false;
                    }
                }
                for (auto [x, y] : {std::pair{right + 3, bottom - 2}, {right - 2, bottom + 3}}) {
                    if (x < picture.width && y < picture.height && picture.at(x, y) == argb) {
                        return (why = "drawn beyond the area at " + sizeText(x, y)), false;
                    }
                }
                return filled = true;
            },
            20s);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "view " << id << " does not fill " << area.x << "," << area.y << " "
                                             << sizeText(int(area.width), int(area.height)) << ": " << why;
    }

    WebKitWebView* viewNamed(const std::string& id) const {
        auto found = mViews.find(id);
        return found == mViews.end() ? nullptr : found->second;
    }

    // The web view created last in `parent`, named `id` for fills().
    void name(const std::string& id, GtkWidget* parent) {
        GtkTestWindow::runUntil([&] { return newestViewIn(parent) != nullptr; }, 10s);
        mViews[id] = newestViewIn(parent);
    }

private:
    WebKitWebView* newestViewIn(GtkWidget* parent) const {
        const std::vector<WebKitWebView*> views = GtkTestWindow::webViewsIn(parent);
        WebKitWebView* newest = views.empty() ? nullptr : views.back();
        for (const auto& [id, view] : mViews) {
            if (view == newest) return nullptr;
        }
        return newest;
    }

    std::map<std::string, WebKitWebView*> mViews;
};

// The whole of `widget`, at the size it has when asked.
std::function<toolkit::Bounds()> wholeOf(GtkWidget* widget) {
    return [widget] { return toolkit::Bounds{0, 0, double(toolkit::width(widget)), double(toolkit::height(widget))}; };
}

// The area a window gives its child, at the size it has when asked: on Wayland the toolkit draws the
// title bar (and, in GTK 3, the shadow) inside the window, so that is less than the whole window.
std::function<toolkit::Bounds()> contentOf(GtkWidget* window) {
    return [window] {
        GtkWidget* child = toolkit::windowChild(window);
        return child ? toolkit::boundsIn(child, window) : toolkit::Bounds{};
    };
}

struct ParentCase {
    GtkTestWindow::Container kind;
    const char* name;
};

// Names the case in ctest's list, instead of its bytes.
void PrintTo(const ParentCase& parentCase, std::ostream* out) { *out << parentCase.name; }

class FollowingParents : public ViewPlacement, public ::testing::WithParamInterface<ParentCase> {};

// The window is resized by the host: the parent (the window's child, or the window itself) grows and
// shrinks with it, and the view with the parent.
TEST_P(FollowingParents, AViewFillsAParentThatGrowsAndShrinks) {
    GtkTestWindow parent(GetParam().kind, 640, 480);
    GtkWidget* container = parent.container();
    const auto area = GetParam().kind == GtkTestWindow::Container::Window ? contentOf(container) : wholeOf(container);
    ASSERT_EQ(createViewInWidget(container, "v", 0), "Success");
    name("v", container);
    EXPECT_TRUE(fills("v", 0, container, area)) << "at first";
    const int firstWidth = int(area().width);

    host::toolkit::resizeWindow(GTK_WINDOW(parent.window()), 1000, 700);
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return area().width > firstWidth; }, 10s));
    EXPECT_TRUE(fills("v", 0, container, area)) << "grown";
    const int grownWidth = int(area().width);

    host::toolkit::resizeWindow(GTK_WINDOW(parent.window()), 600, 400);
    EXPECT_TRUE(GtkTestWindow::runUntil([&] { return area().width < grownWidth; }, 10s))
        << "the parent stays " << sizeText(toolkit::width(container), toolkit::height(container));
    EXPECT_TRUE(fills("v", 0, container, area)) << "shrunk";
}

const ParentCase kFixed{GtkTestWindow::Container::Fixed, "Fixed"};
const ParentCase kBox{GtkTestWindow::Container::Box, "Box"};
const ParentCase kWindow{GtkTestWindow::Container::Window, "Window"};
std::string caseName(const ::testing::TestParamInfo<ParentCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, FollowingParents, ::testing::Values(kFixed, kBox, kWindow), caseName);

// A host that places views puts a GtkFixed per view into its own GtkFixed and moves and sizes those:
// each view fills its parent wherever it is, also one made and given a view in the same turn.
TEST_F(ViewPlacement, ViewsFillTheFixedParentsTheHostMovesAndSizes) {
    GtkWidget* outer = window->container();
    GtkWidget* parents[3] = {};
    auto putParent = [&](int index, int x, int y, int width, int height) {
        parents[index] = gtk_fixed_new();
        gtk_widget_set_size_request(parents[index], width, height);
        gtk_fixed_put(GTK_FIXED(outer), parents[index], x, y);
        gtk_widget_set_visible(parents[index], TRUE);
    };
    putParent(0, 0, 0, 200, 150);
    putParent(1, 220, 0, 200, 150);
    GtkTestWindow::runUntil([&] { return toolkit::width(parents[1]) == 200; }, 10s);
    ASSERT_EQ(createViewInWidget(parents[0], "a", 0), "Success");
    ASSERT_EQ(createViewInWidget(parents[1], "b", 1), "Success");
    // Made in this turn, before it has a size.
    putParent(2, 0, 170, 300, 120);
    ASSERT_EQ(createViewInWidget(parents[2], "c", 2), "Success");
    name("a", parents[0]);
    name("b", parents[1]);
    name("c", parents[2]);
    EXPECT_TRUE(fills("a", 0, outer, {0, 0, 200, 150}));
    EXPECT_TRUE(fills("b", 1, outer, {220, 0, 200, 150}));
    EXPECT_TRUE(fills("c", 2, outer, {0, 170, 300, 120})) << "made in the same turn";

    // Moved and grown, moved and shrunk, and grown where it is.
    gtk_fixed_move(GTK_FIXED(outer), parents[1], 330, 200);
    gtk_widget_set_size_request(parents[1], 260, 210);
    gtk_fixed_move(GTK_FIXED(outer), parents[0], 40, 20);
    gtk_widget_set_size_request(parents[0], 120, 90);
    gtk_widget_set_size_request(parents[2], 310, 160);
    EXPECT_TRUE(fills("b", 1, outer, {330, 200, 260, 210})) << "moved and grown";
    EXPECT_TRUE(fills("a", 0, outer, {40, 20, 120, 90})) << "moved and shrunk";
    EXPECT_TRUE(fills("c", 2, outer, {0, 170, 310, 160})) << "grown";
    ASSERT_EQ(viewCommand("DeleteView", "a"), "Success");
    ASSERT_EQ(viewCommand("DeleteView", "b"), "Success");
    ASSERT_EQ(viewCommand("DeleteView", "c"), "Success");
    EXPECT_TRUE(toolkit::children(parents[0]).empty());
}

class SameTurnParents : public FollowingParents {};

// A parent the shown window is given in the turn the view is made, before it has a size.
TEST_P(SameTurnParents, AViewInAParentMadeInTheSameTurnIsDrawn) {
    GtkTestWindow shown(GtkTestWindow::Container::Box, 640, 480);
    GtkWidget* parent =
        GetParam().kind == GtkTestWindow::Container::Fixed ? gtk_fixed_new() : gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_vexpand(parent, TRUE);
    host::toolkit::appendToBox(shown.container(), parent);
    ASSERT_EQ(createViewInWidget(parent, "v", 1), "Success");
    name("v", parent);
    EXPECT_TRUE(fills("v", 1, parent, wholeOf(parent)));
    host::toolkit::resizeWindow(GTK_WINDOW(shown.window()), 700, 560);
    ASSERT_TRUE(GtkTestWindow::runUntil([&] { return toolkit::width(parent) >= 700; }, 10s));
    EXPECT_TRUE(fills("v", 1, parent, wholeOf(parent))) << "resized";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SameTurnParents, ::testing::Values(kFixed, kBox), caseName);

}  // namespace
}  // namespace zivo::test
