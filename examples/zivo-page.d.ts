// What a page shown in a ZIVO view sees: the bridge object window.JSObject, through which it sends
// messages to the host and writes log lines, and the global function messageFromNative that it
// defines to receive the host's messages as JSON. A page's script checks itself against it with
//   // @ts-check
//   /// <reference path="zivo-page.d.ts" />
// (see demo/demo.js; tsc, or an editor that understands TypeScript, does the checking).

/**
 * The bridge object. It is there only in a ZIVO view, and there only in the top-level document
 * and in frames of the same origin, so a page tests for it before use. Every method returns null;
 * a method name it does not know is accepted and does nothing but write one warning per name and
 * page to the host log. In the same frames the page's console, uncaught exceptions and unhandled
 * rejections reach the host log too (docs/pages.md).
 */
interface ZivoBridge {
    /**
     * Sends a message to the host. `commandXml` is a complete `<command/>` document (its
     * `<message/>`, `<target…/>`, `<source…/>`, `<requestID/>`, `<isAsync/>` and `<xmlData/>`);
     * `name` is not used by the library, by custom it is the message name.
     */
    messageFromHtml(name: string, commandXml: string): null;
    /** Writes a host log line at level 50 (error), component "JS". */
    logError(text: string): null;
    /** Writes a host log line at level 40 (warning), component "JS". */
    logWarn(text: string): null;
    /** Writes a host log line at level 30 (information), component "JS". */
    logInfo(text: string): null;
    /** Writes a host log line at level 20 (debug), component "JS". */
    logDebug(text: string): null;
    /** Writes a host log line at level 10 (trace), component "JS". */
    logTrace(text: string): null;
}

/** The bridge object; undefined outside a ZIVO view and in frames of another origin. */
declare var JSObject: ZivoBridge | undefined;

/** The name messageFromNative is called with for every host message. */
type ZivoNativeMessageName = "MessageFromNative";

/**
 * The page's global function for the host's messages, which the page defines itself:
 *   /** @type {ZivoMessageFromNative} *\/
 *   function messageFromNative(name, json) { const message = JSON.parse(json); ... }
 * `json` is the text of a ZivoNativeMessage.
 */
type ZivoMessageFromNative = (name: ZivoNativeMessageName, json: string) => void;

/**
 * A value of the JSON form of XML. Nothing is typed: an element without content or attributes is
 * null, an element with only plain text (not CDATA) is that text, any other element an object
 * (ZivoJsonObject).
 */
type ZivoJsonValue = string | null | ZivoJsonObject | ZivoJsonValue[];

/**
 * An element with attributes or child elements: its attributes as "@name" members, its child
 * elements as members named after them (an array where a name repeats, in document order), and its
 * text, when it has elements or attributes as well, as the "#text" member.
 */
interface ZivoJsonObject {
    [member: string]: ZivoJsonValue;
}

/** A "true" or "false" flag of a message. */
type ZivoFlag = "true" | "false";

/** The fields of a host message; a text field the host left empty is null. */
interface ZivoNativeCommand {
    requestID: string | null;
    /** "Applet" for every message that reaches a page. */
    targetType: string | null;
    targetID: string | null;
    targetVersion: string | null;
    /** The instance id of the view the message was sent to. */
    targetInstanceID: string | null;
    sourceID: string | null;
    sourceVersion: string | null;
    sourceInstanceID: string | null;
    /** The message name. */
    message: string | null;
    isAsync: ZivoFlag;
    enableLog: ZivoFlag;
    mainThread: ZivoFlag;
    isMsgExternal: ZivoFlag;
    isInterProcessMsg: ZivoFlag;
    isInterCoreMsg: ZivoFlag;
    /**
     * The payload: null when there is none, the text when it is not XML, else an object with one
     * member named after its root element, e.g. `<hi from="me"/>` gives `{"hi": {"@from": "me"}}`.
     */
    xmlData: ZivoJsonValue;
}

/** What JSON.parse makes of the `json` argument of messageFromNative. */
interface ZivoNativeMessage {
    command: ZivoNativeCommand;
}

/**
 * zivo-host's page helper (demo/zivo-host-script.js), for pages run by zivo-host: it answers the
 * host's "EvaluateScript" messages. Present only where a page includes that script.
 */
interface ZivoHostScript {
    /** True when the message was a script request for the helper, which has then answered it. */
    handle(name: string, json: string): boolean;
}

declare var zivoHostScript: ZivoHostScript | undefined;
