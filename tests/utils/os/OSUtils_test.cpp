// System queries: os-release forms in a sandboxed system root, the uname machine table, binfmt_misc
// handlers, executable architectures (this machine's programs and LLVM-made Mach-O files), login items
// from autostart entries, and revealing files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <string>
#include <vector>

#include "utils/files/FolderSandbox.h"
#include "utils/files/MachOTestFiles.h"
#include "utils/os/OSUtils.h"
#include "utils/os/OSUtilsInternal.h"
#include "utils/os/RecordingOpener.h"

namespace OS = NorvUtils::OSUtils;
namespace os = zivo::utils::os;
using zivo::test::files::FolderSandbox;
using zivo::test::files::RecordingLogger;
using zivo::test::files::TempFolder;

namespace {

std::vector<int64_t> Parts(const OS::OSVersion& version) {
    return {version.majorVersion, version.minorVersion, version.patchVersion};
}

std::string Machine() {
    struct utsname names {};
    uname(&names);
    return names.machine;
}

TEST(OSUtilsVersion, VersionTextsReadUpToThreeNumbers) {
    const struct {
        const char* text;
        std::vector<int64_t> parts;
    } cases[] = {
        {"13.4", {13, 4, 0}}, {"13.4.1.7", {13, 4, 1}},
        {"", {0, 0, 0}},      {"10..5", {10, 5, 0}},
        {".12.", {12, 0, 0}}, {"22.04", {22, 4, 0}},
        {"1.x.3", {1, 0, 3}}, {"99999999999999999999.-3", {INT64_MAX, -3, 0}},
    };
    for (const auto& c : cases) {
        OS::OSVersion version{7, 7, 7};
        EXPECT_TRUE(OS::GetOSVersionFromOSVersionString(c.text, version));
        EXPECT_EQ(Parts(version), c.parts) << c.text;
    }
}

class OSRelease : public ::testing::Test {
protected:
    void write(const std::string& path, const std::string& text) { sandbox.temp.file("system" + path, text); }
    FolderSandbox sandbox;
};

TEST_F(OSRelease, VersionAndNameFromTheFile) {
    const struct {
        const char* text;
        bool found;
        std::vector<int64_t> parts;
        const char* name;
    } cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
         true,
         {12, 0, 0},
         "Debian GNU/Linux"},
        {"NAME=Fedora\nVERSION_ID=39\n", true, {39, 0, 0}, "Fedora"},
        {"# comment\n  NAME='Ubuntu'  \nVERSION_ID='22.04'\r\n", true, {22, 4, 0}, "Ubuntu"},
        {"NAME=\"Say \\\"hi\\\" \\$x\"\nVERSION_ID=\"1.2.3\" \n", true, {1, 2, 3}, "Say \"hi\" $x"},
        {"NAME=Arch\\ Linux\nBUILD_ID=rolling\n", false, {7, 7, 7}, "Arch Linux"},
        {"VERSION_ID=2024.1\n", true, {2024, 1, 0}, "Linux"},
        {"not = a file\n\x01\x02", false, {7, 7, 7}, "Linux"},
    };
    for (const auto& c : cases) {
        write("/etc/os-release", c.text);
        OS::OSVersion version{7, 7, 7};
        EXPECT_EQ(OS::GetCurrentOSVersion(version), c.found) << c.text;
        EXPECT_EQ(Parts(version), c.parts) << c.text;
        std::string name;
        EXPECT_TRUE(OS::GetCurrentOSName({10, 15, 7}, name));
        EXPECT_EQ(name, std::string(c.name) + " 10.15.7") << c.text;
    }
}

TEST_F(OSRelease, TheVendorFileIsTheFallback) {
    OS::OSVersion version{7, 7, 7};
    EXPECT_FALSE(OS::GetCurrentOSVersion(version));
    std::string name;
    EXPECT_TRUE(OS::GetCurrentOSName({14, 2, 1}, name));
    EXPECT_EQ(name, "Linux 14.2.1");

    write("/usr/lib/os-release", "NAME=Vendor\nVERSION_ID=5.1\n");
    EXPECT_TRUE(OS::GetCurrentOSVersion(version));
    EXPECT_EQ(Parts(version), (std::vector<int64_t>{5, 1, 0}));
    write("/etc/os-release", "NAME=Admin\nVERSION_ID=6\n");
    EXPECT_TRUE(OS::GetCurrentOSVersion(version));
    EXPECT_EQ(Parts(version), (std::vector<int64_t>{6, 0, 0}));
}

TEST(OSUtilsMachine, TheMachineTable) {
    const struct {
        const char* machine;
        bool known;
        OS::OSBitness bitness;
        bool hasArchitecture;
        OS::OSArchitecture architecture;
    } cases[] = {
        {"x86_64", true, OS::OS_BITNESS_64, true, OS::OS_ARCH_X86_64},
        {"amd64", true, OS::OS_BITNESS_64, true, OS::OS_ARCH_X86_64},
        {"aarch64", true, OS::OS_BITNESS_64, true, OS::OS_ARCH_ARM64},
        {"arm64", true, OS::OS_BITNESS_64, true, OS::OS_ARCH_ARM64},
        {"i386", true, OS::OS_BITNESS_32, true, OS::OS_ARCH_X86},
        {"i686", true, OS::OS_BITNESS_32, true, OS::OS_ARCH_X86},
        {"armv7l", true, OS::OS_BITNESS_32, false, OS::OS_ARCH_X86},
        {"armv6l", true, OS::OS_BITNESS_32, false, OS::OS_ARCH_X86},
        {"riscv64", true, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
        {"ppc64le", true, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
        {"s390x", true, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
        {"loongarch64", true, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
        {"vax", false, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
        {"", false, OS::OS_BITNESS_64, false, OS::OS_ARCH_X86},
    };
    for (const auto& c : cases) {
        os::MachineInfo info;
        ASSERT_EQ(os::ClassifyMachine(c.machine, info), c.known) << c.machine;
        if (!c.known) continue;
        EXPECT_EQ(info.bitness, c.bitness) << c.machine;
        EXPECT_EQ(info.hasArchitecture, c.hasArchitecture) << c.machine;
        if (c.hasArchitecture) {
            EXPECT_EQ(info.architecture, c.architecture) << c.machine;
        }
    }
}

TEST(OSUtilsMachine, TheRunningMachineAnswersFromTheTable) {
    os::MachineInfo info;
    ASSERT_TRUE(os::ClassifyMachine(Machine(), info)) << Machine();
    OS::OSBitness bitness = OS::OS_BITNESS_32;
    EXPECT_TRUE(OS::GetCurrentOSBitness(bitness));
    EXPECT_EQ(bitness, info.bitness);
    OS::OSArchitecture architecture = OS::OS_ARCH_X86;
    EXPECT_EQ(OS::GetCurrentOSArchitecture(architecture), info.hasArchitecture);
    if (info.hasArchitecture) {
        EXPECT_EQ(architecture, info.architecture);  // the machine's own, never guessed
    }

    struct utsname names {};
    uname(&names);
    std::string kernel;
    EXPECT_TRUE(OS::GetOSKernelVersion(kernel));
    EXPECT_EQ(kernel, names.release);
    if (Machine() == "x86_64") {
        EXPECT_TRUE(OS::IsIntelArchitectureLoadable());
    }
}

TEST(OSUtilsMachine, Binfmt_miscHandlersForX86_64) {
    const std::string qemuX86_64 =
        "enabled\ninterpreter /usr/libexec/qemu-binfmt/x86_64-binfmt-P\nflags: POCF\noffset 0\n"
        "magic 7f454c4602010100000000000000000002003e00\nmask fffffffffffefe00fffffffffffffffffeffffff\n";
    const std::string qemuArm =
        "enabled\ninterpreter /usr/bin/qemu-arm\nflags: OCF\noffset 0\n"
        "magic 7f454c4601010100000000000000000002002800\nmask ffffffffffffff00fffffffffffffffffeffffff\n";
    const struct {
        const char* name;
        const char* status;
        std::string entry;
        bool loadable;
    } cases[] = {
        {"x86-64 handler", "enabled\n", qemuX86_64, true},
        {"handler without mask", "enabled\n", "enabled\noffset 0\nmagic 7f454c4602010100000000000000000002003e00\n",
         true},
        {"binfmt_misc disabled", "disabled\n", qemuX86_64, false},
        {"handler disabled", "enabled\n", "disabled" + qemuX86_64.substr(7), false},
        {"another machine", "enabled\n", qemuArm, false},
        {"by extension", "enabled\n", "enabled\ninterpreter /usr/bin/wine\nflags: \nextension .exe\n", false},
        {"broken magic", "enabled\n", "enabled\noffset 0\nmagic 7f45zz\n", false},
        {"offset past the header", "enabled\n", "enabled\noffset 99\nmagic 3e00\n", false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.file("status", c.status);
        folder.file("register", "");
        folder.file("handler", c.entry);
        EXPECT_EQ(os::HasX86_64Handler(folder.path()), c.loadable) << c.name;
    }
    EXPECT_FALSE(os::HasX86_64Handler("/nonexistent"));
}

class Architectures : public ::testing::Test {
protected:
    std::vector<OS::OSArchitecture> of(const std::string& path, bool& result) {
        std::vector<OS::OSArchitecture> list;
        result = OS::getApplicationArchitectures(path, list);
        return list;
    }
    TempFolder folder;
};

TEST_F(Architectures, ElfProgramsOfThisMachine) {
    os::MachineInfo info;
    os::ClassifyMachine(Machine(), info);
    bool result = false;
    const auto found = of("/bin/ls", result);
    if (info.hasArchitecture) {
        EXPECT_TRUE(result);
        EXPECT_EQ(found, std::vector<OS::OSArchitecture>{info.architecture});
    }
    // A 32-bit x86 ELF header, byte-built.
    std::string i386(64, '\0');
    i386.replace(0, 7,
                 "\x7f"
                 "ELF\x01\x01\x01");
    i386[18] = 3;
    EXPECT_EQ(of(folder.file("prog32", i386), result), std::vector<OS::OSArchitecture>{OS::OS_ARCH_X86});
}

TEST_F(Architectures, MachOFilesFromTheLlvmToolsAndBytes) {
    const auto libs = zivo::test::macho::LlvmLibraries::Make(folder.path(), zivo::test::macho::VersionPlist("1"),
                                                             zivo::test::macho::VersionPlist("1"));
    bool result = false;
    EXPECT_EQ(of(libs.x86_64, result), std::vector<OS::OSArchitecture>{OS::OS_ARCH_X86_64});
    EXPECT_EQ(of(libs.arm64, result), std::vector<OS::OSArchitecture>{OS::OS_ARCH_ARM64});  // no version gate
    EXPECT_EQ(of(libs.universal, result), (std::vector<OS::OSArchitecture>{OS::OS_ARCH_X86_64, OS::OS_ARCH_ARM64}));

    zivo::test::macho::Image thin32;
    thin32.magic = 0xFEEDFACE;
    thin32.cpuType = zivo::test::macho::kCpuI386;
    zivo::test::macho::Image ppc;
    ppc.cpuType = 18;
    zivo::test::macho::Image arm;
    arm.cpuType = zivo::test::macho::kCpuArm64;
    const std::string universal = zivo::test::macho::Write(
        folder.at("universal3"), zivo::test::macho::Universal({{zivo::test::macho::kCpuArm64, arm.build()},
                                                               {18, ppc.build()},
                                                               {zivo::test::macho::kCpuI386, thin32.build()},
                                                               {zivo::test::macho::kCpuArm64, arm.build()}}));
    EXPECT_EQ(of(universal, result), (std::vector<OS::OSArchitecture>{OS::OS_ARCH_ARM64, OS::OS_ARCH_X86}));
    EXPECT_TRUE(result);
}

TEST_F(Architectures, BundlesAreReadThroughTheirExecutable) {
    const auto libs = zivo::test::macho::LlvmLibraries::Make(folder.path(), zivo::test::macho::VersionPlist("1"),
                                                             zivo::test::macho::VersionPlist("1"));
    folder.file("Tool.app/Contents/Info.plist",
                zivo::test::macho::XmlPlist("<dict><key>CFBundleExecutable</key><string>tool</string></dict>"));
    folder.file("Tool.app/Contents/MacOS/tool");
    std::filesystem::copy_file(libs.universal, folder.at("Tool.app/Contents/MacOS/tool"),
                               std::filesystem::copy_options::overwrite_existing);
    bool result = false;
    EXPECT_EQ(of(folder.at("Tool.app"), result),
              (std::vector<OS::OSArchitecture>{OS::OS_ARCH_X86_64, OS::OS_ARCH_ARM64}));

    // Without an executable the list stays as it was, and so does the answer.
    std::vector<OS::OSArchitecture> list;
    EXPECT_FALSE(OS::getApplicationArchitectures(folder.folder("Empty.app"), list));
    EXPECT_FALSE(OS::getApplicationArchitectures(folder.at("missing"), list));
    EXPECT_FALSE(OS::getApplicationArchitectures(folder.file("text", "plain text, not a program"), list));
    list = {OS::OS_ARCH_X86};
    EXPECT_TRUE(OS::getApplicationArchitectures(folder.at("missing"), list));
    EXPECT_EQ(list, std::vector<OS::OSArchitecture>{OS::OS_ARCH_X86});
}

class LoginItems : public ::testing::Test {
protected:
    LoginItems() { OS::SetLoginItemEntryName("org.example.Host.desktop"); }
    ~LoginItems() override { OS::SetLoginItemEntryName(previous); }

    void system(const std::string& text) {
        sandbox.temp.file("system/etc/xdg/autostart/org.example.Host.desktop", text);
    }
    void user(const std::string& text) {
        sandbox.temp.file("home/me/.config/autostart/org.example.Host.desktop", text);
    }
    int32_t status() {
        logger.lines.clear();
        return OS::GetLoginItemStatus(&logger);
    }

    const std::string previous = OS::GetLoginItemEntryName();
    FolderSandbox sandbox;
    RecordingLogger logger;
};

const char* const kEntry = "[Desktop Entry]\nType=Application\nName=Host\nExec=/opt/host/host --background\n";

TEST_F(LoginItems, TheUsersEntryOverridesTheSystems) {
    const struct {
        const char* name;
        const char* system;
        const char* user;
        int32_t status;
        int platformStatus;
    } cases[] = {
        {"system entry", kEntry, nullptr, OS::LOGIN_ITEM_STATUS_ENABLED, 1},
        {"user hides it", kEntry, "[Desktop Entry]\nHidden=true\n", OS::LOGIN_ITEM_STATUS_NOT_REGISTERED, 0},
        {"user turns it off in GNOME", kEntry, "[Desktop Entry]\nName=Host\nX-GNOME-Autostart-enabled=false\n",
         OS::LOGIN_ITEM_STATUS_NOT_REGISTERED, 0},
        {"system entry off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", nullptr,
         OS::LOGIN_ITEM_STATUS_NOT_REGISTERED, 0},
        {"user turns a hidden one on", "[Desktop Entry]\nHidden=true\n", kEntry, OS::LOGIN_ITEM_STATUS_ENABLED, 1},
        {"user only", nullptr, kEntry, OS::LOGIN_ITEM_STATUS_ENABLED, 1},
        {"hidden in another group", "[Desktop Action x]\nHidden=true\n[Desktop Entry]\nName=Host\n", nullptr,
         OS::LOGIN_ITEM_STATUS_ENABLED, 1},
        {"garbage", "\x01\x02 not an entry", nullptr, OS::LOGIN_ITEM_STATUS_UNKNOWN, -1},
        {"user garbage", kEntry, "Hidden=true\n", OS::LOGIN_ITEM_STATUS_UNKNOWN, -1},
    };
    for (const auto& c : cases) {
        // Nothing left from the case before.
        std::filesystem::remove_all(sandbox.temp.at("system/etc/xdg/autostart"));
        std::filesystem::remove_all(sandbox.temp.at("home/me/.config"));
        sandbox.temp.folder("system/etc/xdg/autostart");
        if (c.system) system(c.system);
        if (c.user) user(c.user);
        EXPECT_EQ(status(), c.status) << c.name;
        ASSERT_EQ(logger.lines.size(), 2U) << c.name;
        EXPECT_EQ(logger.lines[0].text, "Inside GetLoginItemStatus");
        EXPECT_EQ(logger.lines[1].text,
                  "Inside GetLoginItemStatus, SMAppServiceStatus " + std::to_string(c.platformStatus));
        EXPECT_EQ(logger.lines[1].component, "OSUtils");
    }
}

TEST_F(LoginItems, WithoutAnEntryTheItemIsMissing) {
    EXPECT_EQ(status(), OS::LOGIN_ITEM_STATUS_MISSING);
    const std::string folder = sandbox.systemRoot + "/etc/xdg/autostart/";
    EXPECT_EQ(logger.lines.back().text, "Inside GetLoginItemStatus, PATH_TYPE_LIBRARY: " + folder + " not found");
    EXPECT_EQ(logger.lines.back().level, 50);

    sandbox.temp.folder("system/etc/xdg/autostart");
    EXPECT_EQ(status(), OS::LOGIN_ITEM_STATUS_MISSING);
    EXPECT_EQ(logger.lines.back().text,
              "Inside GetLoginItemStatus, infoPlistPath: " + folder + "org.example.Host.desktop not found");

    // An entry that cannot be read as a file is there but tells nothing.
    sandbox.temp.folder("system/etc/xdg/autostart/org.example.Host.desktop");
    EXPECT_EQ(status(), OS::LOGIN_ITEM_STATUS_UNKNOWN);
}

TEST(OSUtilsDesktop, OpenFileInFinderRevealsExistingItems) {
    zivo::test::opener::RecordingOpener opener;
    NorvUtils::ScopedDesktopOpener installed(opener);
    TempFolder folder;
    const std::string file = folder.file("dir/file.txt", "x");
    EXPECT_TRUE(OS::OpenFileInFinder(folder.at("dir/../dir/file.txt")));
    ASSERT_EQ(opener.calls.size(), 1U);
    EXPECT_EQ(opener.calls[0].method, "revealItem");
    EXPECT_EQ(opener.calls[0].path, file);

    EXPECT_FALSE(OS::OpenFileInFinder(folder.at("missing")));
    EXPECT_FALSE(OS::OpenFileInFinder(""));
    EXPECT_EQ(opener.calls.size(), 1U);
    opener.answer = false;
    EXPECT_FALSE(OS::OpenFileInFinder(file));
    opener.fail = true;
    EXPECT_FALSE(OS::OpenFileInFinder(file));
}

TEST(OSUtilsDesktop, ThereIsNoTranslatorPrompt) {
    FolderSandbox sandbox;
    RecordingLogger logger;
    EXPECT_FALSE(OS::ShowRosettaInstallPrompt("/opt/Intel.app", &logger));
    ASSERT_FALSE(logger.lines.empty());
    if (OS::IsIntelArchitectureLoadable()) {
        EXPECT_EQ(logger.lines.back().text, "Inside ShowRosettaInstallPopup, Rosetta already present");
    } else {
        EXPECT_EQ(logger.lines.back().text, "Inside ShowRosettaInstallPrompt, Finder path not invalid " +
                                                sandbox.systemRoot + "/System/Library/CoreServices/Finder.app");
    }
}

}  // namespace
