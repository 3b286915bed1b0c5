// A page's script checked against the installed declarations: tsconfig.json names the "zivo-page"
// package that `npm install PREFIX/share/zivo/page-api` adds, and nothing is copied.

/** @param {string} name @param {string} json */
function messageFromNative(name, json) {
  if (typeof zivoHostScript !== "undefined" && zivoHostScript.handle(name, json)) return;
  /** @type {ZivoNativeMessage} */
  const parsed = JSON.parse(json);
  const command = parsed.command;
  if (!window.JSObject || command.message !== "Ping") return;
  window.JSObject.logInfo("ping from " + (command.sourceID ?? "nobody"));
  window.JSObject.messageFromHtml("Pong", "<command><targetType>Applet</targetType><message>Pong</message></command>");
}
