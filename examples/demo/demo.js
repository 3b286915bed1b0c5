// The demo page's side of the bridge: messages to the host through window.JSObject, the log
// methods at each level, and messageFromNative showing what the host sends. Checked against the
// page declarations by tsc.
// @ts-check
/// <reference path="../zivo-page.d.ts" />
"use strict";

const host = { id: "ZIVO_Host", version: "1.0", instance: "ZIVO_Host_1" };
let sent = 0;
let received = 0;

function xmlText(value) {
  return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// A <command/> document addressed to the host applet; `payload` is XML text.
function commandXml(message, payload) {
  return "<command>" +
    "<requestID>demo-" + (sent + 1) + "</requestID>" +
    "<targetType>Applet</targetType>" +
    "<targetID>" + host.id + "</targetID>" +
    "<targetVersion>" + host.version + "</targetVersion>" +
    "<targetInstanceID>" + host.instance + "</targetInstanceID>" +
    "<sourceID>ZIVO_Demo_Page</sourceID>" +
    "<sourceVersion>1.0</sourceVersion>" +
    "<sourceInstanceID>demo-page</sourceInstanceID>" +
    "<message>" + xmlText(message) + "</message>" +
    "<isAsync>true</isAsync>" +
    "<xmlData>" + payload + "</xmlData>" +
    "</command>";
}

function sendToHost(message, payload) {
  if (!window.JSObject) return;
  window.JSObject.messageFromHtml(message, commandXml(message, payload));
  sent += 1;
  document.getElementById("sent-count").textContent = String(sent);
}

function logAtEachLevel() {
  if (!window.JSObject) return;
  JSObject.logError("demo page: logError writes at level 50 (a sample; nothing failed)");
  JSObject.logWarn("demo page: logWarn writes at level 40");
  JSObject.logInfo("demo page: logInfo writes at level 30");
  JSObject.logDebug("demo page: logDebug writes at level 20");
  JSObject.logTrace("demo page: logTrace writes at level 10");
}

function reportSize() {
  sendToHost("DemoResized", "<size>" + window.innerWidth + "x" + window.innerHeight + "</size>");
}

// Called by the library with "MessageFromNative" and the message as JSON.
/** @type {ZivoMessageFromNative} */
function messageFromNative(name, json) {
  if (window.zivoHostScript && zivoHostScript.handle(name, json)) return;
  received += 1;
  document.getElementById("received-count").textContent = "received " + received;
  let message = "";
  try {
    /** @type {ZivoNativeMessage} */
    const parsed = JSON.parse(json);
    message = parsed.command && parsed.command.message ? parsed.command.message : "";
  } catch (e) {
    // not JSON: shown as it came all the same
  }
  // Exactly the text that arrived.
  document.getElementById("received").textContent = name + "(" + json + ")";
  sendToHost("DemoReceived",
             "<received><message>" + xmlText(message) + "</message><bytes>" + json.length + "</bytes></received>");
}

document.addEventListener("DOMContentLoaded", () => {
  const state = document.getElementById("bridge-state");
  if (!window.JSObject) {
    state.textContent = "window.JSObject is missing: open this page in a ZIVO view (zivo-host demo)";
    state.className = "state missing";
    return;
  }
  state.textContent = "window.JSObject is here: the page talks to the host";
  state.className = "state ok";
  document.getElementById("send-hello").addEventListener("click", () => {
    sendToHost("DemoHello", "<hello><from>the demo page</from><clicks>" + (sent + 1) + "</clicks></hello>");
  });
  document.getElementById("log-levels").addEventListener("click", logAtEachLevel);
  window.addEventListener("resize", reportSize);

  logAtEachLevel();
  sendToHost("DemoPageReady",
             "<page><title>" + xmlText(document.title) + "</title><url>" + xmlText(location.href) + "</url>" +
             "<size>" + window.innerWidth + "x" + window.innerHeight + "</size></page>");
});
