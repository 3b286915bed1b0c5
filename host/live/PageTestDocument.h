// A scenario for `zivo-host run`: the steps of a page test, read and checked in full before anything
// runs. The format is described in examples/README.md; in short:
//
//   <scenario timeout="10" serve="demo">
//     <createView view="demo" url="{server}/index.html" callback="DemoView"/>
//     <waitForLoad view="demo"/>
//     <waitForMessage name="DemoPageReady"/>
//     <send view="demo" message="DemoGreeting"><greeting>hi</greeting></send>
//     <script view="demo" contains="Demo">document.title</script>
//     <screenshot view="demo" file="demo.png"/>
//     <compareScreenshot view="demo" reference="demo-reference.png" threshold="16" maxDiffPixels="0.1%"/>
//     <deleteView view="demo"/>
//   </scenario>
//
// The <reply> and <command> steps of `zivo-host play` are steps here too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/HostSession.h"
#include "core/MessageFields.h"
#include "live/EventPattern.h"
#include "live/PixelComparison.h"

namespace zivo::host {

struct PageTestStep {
    enum class Kind {
        Reply,
        Command,
        CreateView,
        ChangeURL,
        ShowView,
        HideView,
        DeleteView,
        Send,
        SetProxy,
        ResizeWindow,
        PlaceView,
        FillView,
        Script,
        Screenshot,
        CompareScreenshot,
        Wait
    };
    Kind kind = Kind::Command;
    std::size_t line = 0;
    std::string element;  // the element's name, for the trace

    std::string view;
    std::string url;                           // CreateView, ChangeURL; "{server}" is replaced when it runs
    std::string callback;                      // CreateView
    std::string enableUIDelegate;              // CreateView; "" leaves it out
    bool recreate = false;                     // CreateView
    std::string message;                       // Send
    std::string requestID;                     // Send
    std::string payload;                       // Send; "{server}" is replaced when it runs
    std::string user;                          // SetProxy
    std::string password;                      // SetProxy
    int width = 0, height = 0, x = 0, y = 0;   // ResizeWindow, PlaceView
    std::string code;                          // Script
    std::string file;                          // Screenshot
    std::string reference;                     // CompareScreenshot: absolute
    PixelTolerance tolerance;                  // CompareScreenshot
    std::optional<std::string> expectedReply;  // nullopt: any reply
    std::string replyName;                     // Reply
    HostReply reply;                           // Reply
    MessageFields command;                     // Command
    EventPattern pattern;                      // Wait; Script: the check of its value (contains, matches)
    double timeoutSeconds = 10;                // Wait, Script, Screenshot, CompareScreenshot

    bool waits() const { return kind == Kind::Wait || kind == Kind::Script; }
};

struct PageTest {
    std::vector<PageTestStep> steps;
    std::string serveFolder;  // absolute; empty: no page server
    std::string folder;       // the scenario file's folder
};

struct PageTestParse {
    bool ok = false;
    PageTest scenario;
    std::string error;  // "line L, column C: what was expected"
};

// `path` locates relative URLs and the served folder; `defaultTimeout` applies to steps and to a
// scenario without a timeout of its own.
PageTestParse parsePageTest(const std::string& source, const std::string& path, std::optional<double> defaultTimeout);

}  // namespace zivo::host
