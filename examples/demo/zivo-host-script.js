// Lets zivo-host run script in this page (the <script> step of a run scenario, the script command of
// zivo-host show). The host can only send messages, so this answers its "EvaluateScript" message
// (payload <script>CODE</script>) with a "ScriptResult" message carrying the same requestID and
// <scriptResult><value>TEXT</value></scriptResult>, or <error>TEXT</error> when CODE throws. A
// promise is waited for.
//
// Include it and let your messageFromNative hand every message to it first:
//   function messageFromNative(name, json) { if (zivoHostScript.handle(name, json)) return; ... }
(function () {
  "use strict";

  // Characters XML 1.0 cannot carry are dropped; markup characters are escaped.
  function xmlText(value) {
    return String(value)
      .replace(/[^\x09\x0A\x0D\x20-\uD7FF\uE000-\uFFFD\uD800-\uDFFF]/g, "")
      .replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
      .replace(/"/g, "&quot;").replace(/'/g, "&apos;");
  }

  function answer(command, inner) {
    if (!window.JSObject) return;
    const xml =
      "<command>" +
      "<requestID>" + xmlText(command.requestID || "") + "</requestID>" +
      "<targetType>Applet</targetType>" +
      "<targetID>" + xmlText(command.sourceID || "") + "</targetID>" +
      "<targetVersion>" + xmlText(command.sourceVersion || "") + "</targetVersion>" +
      "<targetInstanceID>" + xmlText(command.sourceInstanceID || "") + "</targetInstanceID>" +
      "<sourceID>" + xmlText(command.targetID || "") + "</sourceID>" +
      "<sourceVersion>" + xmlText(command.targetVersion || "") + "</sourceVersion>" +
      "<sourceInstanceID>" + xmlText(command.targetInstanceID || "") + "</sourceInstanceID>" +
      "<message>ScriptResult</message>" +
      "<isAsync>true</isAsync>" +
      "<xmlData><scriptResult>" + inner + "</scriptResult></xmlData>" +
      "</command>";
    window.JSObject.messageFromHtml("ScriptResult", xml);
  }

  window.zivoHostScript = {
    // True when the message was a script request (and has been answered).
    handle(name, json) {
      let command;
      try {
        command = JSON.parse(json).command;
      } catch (e) {
        return false;
      }
      if (!command || command.message !== "EvaluateScript") return false;
      const code = command.xmlData && typeof command.xmlData.script === "string" ? command.xmlData.script : "";
      let value;
      try {
        value = (0, eval)(code);  // global scope, as a console would run it
      } catch (e) {
        answer(command, "<error>" + xmlText(String(e)) + "</error>");
        return true;
      }
      Promise.resolve(value).then(
        (result) => answer(command, "<value>" + xmlText(result) + "</value>"),
        (e) => answer(command, "<error>" + xmlText(String(e)) + "</error>"));
      return true;
    },
  };
})();
