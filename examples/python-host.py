#!/usr/bin/env python3
"""A ZIVO host in Python (ctypes and PyGObject, GTK 4): it loads the library, initialises it, creates a
view on a page of its own, waits for the load notification, sends the page a message with text from
outside ASCII, waits for the page's answer, deletes the view and finalises. Exit status 0 only when
all of that worked.

    python3 python-host.py /usr/lib/x86_64-linux-gnu/libzivo.so.0

docs/hosts.md says what a binding must keep: the callback objects live until finalize has returned,
the log callback takes finished lines (ctypes cannot make a variadic callback), the parent is the
widget's own address (widget.__gpointer__), and notifications arrive on the main thread.
"""

import ctypes
import os
import sys
import tempfile
from xml.etree import ElementTree
from xml.sax.saxutils import escape

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402  (after the version is chosen)

HOST_ID = "PythonHost"
LIBRARY_ID = "ZIVO_Applet"
VIEW_ID = "view-1"
GREETING = "Grüße, 世界 🙂"

PAGE = """<!doctype html><meta charset="utf-8"><title>python host</title><script>
function messageFromNative(name, json) {
  var command = JSON.parse(json).command;
  if (command.message !== 'Ping' || !window.JSObject) return;
  var text = command.xmlData.ping;
  JSObject.messageFromHtml('Pong', '<command><targetType>Applet</targetType>' +
    '<targetID>%s</targetID><message>Pong</message><isAsync>true</isAsync>' +
    '<xmlData><pong>' + text + '</pong></xmlData></command>');
}
</script>
""" % HOST_ID


class MessageStruct(ctypes.Structure):
    """One message in either direction (zivo.h); every text field set, "" where there is nothing to say."""

    _fields_ = [
        ("version", ctypes.c_int32),
        ("targetType", ctypes.c_char_p),
        ("targetID", ctypes.c_char_p),
        ("targetVersion", ctypes.c_char_p),
        ("targetInstanceID", ctypes.c_char_p),
        ("sourceID", ctypes.c_char_p),
        ("sourceVersion", ctypes.c_char_p),
        ("sourceInstanceID", ctypes.c_char_p),
        ("message", ctypes.c_char_p),
        ("xmlData", ctypes.c_char_p),
        ("isAsync", ctypes.c_uint8),
        ("enableLog", ctypes.c_uint8),
        ("mainThread", ctypes.c_uint8),
        ("requestID", ctypes.c_char_p),
        ("isMsgExternal", ctypes.c_uint8),
        ("isInterProcessMsg", ctypes.c_uint8),
        ("isInterCoreMsg", ctypes.c_uint8),
    ]


FreeFn = ctypes.CFUNCTYPE(ctypes.c_bool, ctypes.c_void_p)
# The reply is returned as an address: a ctypes callback cannot hand back a c_char_p it owns.
SendMessageFn = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.POINTER(MessageStruct), ctypes.POINTER(ctypes.c_void_p))
LogLineFn = ctypes.CFUNCTYPE(None, ctypes.c_int32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p)


class InitializationStructure(ctypes.Structure):
    _fields_ = [
        ("reserved0", ctypes.c_void_p),
        ("sendMessageFn", SendMessageFn),
        ("logMessageFn", ctypes.c_void_p),  # variadic: ctypes cannot make one; see setLogLineFunction
        ("hostCallback3", ctypes.c_void_p),
        ("hostCallback4", ctypes.c_void_p),
    ]


assert ctypes.sizeof(MessageStruct) == 104 and ctypes.sizeof(InitializationStructure) == 40


def text(value):
    return value.decode("utf-8") if value else ""


def widget_address(widget):
    """The GtkWidget* of a PyGObject widget: the capsule behind __gpointer__ holds it."""
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return get_pointer(widget.__gpointer__, None)


class Host:
    def __init__(self, library_path):
        self.library = ctypes.CDLL(library_path, mode=os.RTLD_LOCAL)
        self.library.initialize.argtypes = [ctypes.c_char_p, ctypes.POINTER(InitializationStructure)]
        self.library.initialize.restype = ctypes.c_bool
        self.library.processMessage.argtypes = [ctypes.POINTER(MessageStruct), ctypes.POINTER(ctypes.c_void_p)]
        self.library.processMessage.restype = ctypes.c_void_p
        self.library.finalize.argtypes = [ctypes.c_char_p]
        self.library.finalize.restype = ctypes.c_bool
        self.library.getPageMessageSender.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p)]
        self.library.getPageMessageSender.restype = ctypes.c_bool
        self.loop = GLib.MainLoop()
        self.loaded = self.answered = self.failed = False
        # The callback objects must outlive finalize: the library keeps their addresses.
        self.receive_callback = SendMessageFn(self.receive)
        self.log_callback = LogLineFn(self.log_line)
        self.success_reply = ctypes.create_string_buffer(b"Success")

    def log_line(self, level, module, component, line):
        if level >= 40:  # warnings and errors only
            print("[%d %s/%s] %s" % (level, text(module), text(component), text(line)), file=sys.stderr)

    def stop(self, failure, why):
        if failure:
            print("python-host: " + why, file=sys.stderr)
        self.failed = self.failed or failure
        self.loop.quit()

    def send(self, name, target_instance, xml):
        message = MessageStruct(
            version=3, targetType=b"Applet", targetID=LIBRARY_ID.encode(), targetVersion=b"1.0",
            targetInstanceID=target_instance.encode(), sourceID=HOST_ID.encode(), sourceVersion=b"1.0",
            sourceInstanceID=(HOST_ID + "_1").encode(), message=name.encode(), xmlData=xml.encode("utf-8"),
            requestID=b"", isAsync=1)
        free_slot = ctypes.c_void_p()
        reply = self.library.processMessage(ctypes.byref(message), ctypes.byref(free_slot))
        answer = ctypes.string_at(reply).decode("utf-8") if reply else None
        if free_slot.value:
            FreeFn(free_slot.value)(reply)
        if answer != "Success":
            print("python-host: %s answered %r" % (name, answer), file=sys.stderr)
        return answer == "Success"

    def send_ping(self):
        if not self.send("Ping", VIEW_ID, "<ping>%s</ping>" % escape(GREETING)):
            self.stop(True, "the page message was refused")
        return GLib.SOURCE_REMOVE

    def sender(self):
        """The view and page origin of the page message being handled; None for the library's own."""
        instance, origin = ctypes.c_char_p(), ctypes.c_char_p()
        if not self.library.getPageMessageSender(ctypes.byref(instance), ctypes.byref(origin)):
            return None
        return text(instance.value), text(origin.value)

    def receive(self, message_pointer, free_slot):
        """Everything the library sends, on the main thread: view notifications and the page's messages."""
        if free_slot:
            free_slot[0] = None  # the reply is the host's own
        message = message_pointer.contents
        name, xml = text(message.message), text(message.xmlData)
        if name == "ViewEvent":
            if self.sender() is not None:
                self.stop(True, "a notification of the library named a page as its sender")
            status = ElementTree.fromstring(xml).findtext(".//status")
            if status == "success" and not self.loaded:
                self.loaded = True
                GLib.idle_add(self.send_ping)  # not from inside the library's call
            elif status == "error":
                self.stop(True, "the page did not load: " + xml)
        elif name == "Pong":
            # Anything a page writes into its message can be forged; who sent it cannot.
            if self.sender() != (VIEW_ID, "file://"):
                self.stop(True, "the answer came from %r, not from the page of %s" % (self.sender(), VIEW_ID))
                return ctypes.addressof(self.success_reply)
            self.answered = ElementTree.fromstring(xml).text == GREETING
            self.stop(not self.answered, "the page's answer changed the text: " + xml)
        return ctypes.addressof(self.success_reply)

    def timed_out(self):
        self.stop(True, "no answer from the page" if self.loaded else "no load notification")
        return GLib.SOURCE_REMOVE

    def run(self):
        set_log_line = getattr(self.library, "setLogLineFunction", None)
        if set_log_line is not None:
            set_log_line.argtypes = [LogLineFn]
            set_log_line.restype = ctypes.c_bool
            set_log_line(self.log_callback)
        init = InitializationStructure(sendMessageFn=self.receive_callback)
        command_line = ("<CommandLineArguments><appletID>%s</appletID><appletVersion>1.0</appletVersion>"
                        "<appletInstanceID>%s_1</appletInstanceID></CommandLineArguments>" % (LIBRARY_ID, LIBRARY_ID))
        if not self.library.initialize(command_line.encode(), ctypes.byref(init)):
            print("python-host: initialize failed", file=sys.stderr)
            return False

        with tempfile.TemporaryDirectory(prefix="python-host-") as folder:
            page = os.path.join(folder, "page.html")
            with open(page, "w", encoding="utf-8") as out:
                out.write(PAGE)
            # The view's parent: a live widget inside a window, outliving the view.
            window = Gtk.Window()
            window.set_default_size(640, 480)
            window.present()
            create_view = ("<data><instanceID>%s</instanceID><parentViewPtr>%#x</parentViewPtr>"
                           "<initURL>%s</initURL><callbackMessageName>ViewEvent</callbackMessageName></data>"
                           % (VIEW_ID, widget_address(window), escape(GLib.filename_to_uri(page, None))))
            if self.send("CreateView", "", create_view):
                GLib.timeout_add_seconds(30, self.timed_out)
                self.loop.run()
            else:
                self.failed = True
            deleted = self.send("DeleteView", "", "<data><instanceID>%s</instanceID></data>" % VIEW_ID)
            finalized = self.library.finalize(b"")
            window.destroy()
        return not self.failed and self.loaded and self.answered and deleted and finalized


def main():
    if len(sys.argv) != 2:
        print("usage: %s PATH-OF-libzivo.so" % sys.argv[0], file=sys.stderr)
        return 2
    success = Host(sys.argv[1]).run()
    print("python-host: " + ("load, page message, answer, delete, finalize: ok" if success else "FAILED"))
    return 0 if success else 1


if __name__ == "__main__":
    sys.exit(main())
