#include "live/EventPattern.h"

#include "live/LoadDetails.h"

namespace zivo::host {

namespace {

std::string text(const OptionalText& value) { return value ? *value : std::string(); }

}  // namespace

bool EventPattern::fits(const ReceivedEvent& event) const {
    std::string subject;
    if (kind == Kind::Log) {
        if (event.kind != ReceivedEvent::Kind::Log) return false;
        if (level && event.log.level != *level) return false;
        if (!component.empty() && text(event.log.component) != component) return false;
        subject = event.log.text;
    } else {
        if (event.kind != ReceivedEvent::Kind::Message || event.message.recordWasNull) return false;
        const MessageFields& fields = event.message.fields;
        const std::string payload = text(fields.xmlData);
        if (kind == Kind::Load) {
            const std::optional<LoadDetails> details = readLoadDetails(payload);
            if (!details || details->status != status) return false;
            if (!view.empty() && details->browserInstanceID != view) return false;
            if (!code.empty() && details->errorCode != code) return false;
            subject = details->url();
        } else {
            if (!name.empty() && text(fields.message) != name) return false;
            if (!requestID.empty() && text(fields.requestID) != requestID) return false;
            subject = payload;
        }
    }
    if (!contains.empty() && subject.find(contains) == std::string::npos) return false;
    if (matches && !std::regex_search(subject, *matches)) return false;
    return true;
}

std::string EventPattern::describe() const {
    std::string line;
    std::string subject;
    switch (kind) {
        case Kind::Load:
            line = status == "success" ? "a completed load" : "a load " + status;
            if (!code.empty()) line += " with code " + code;
            line += view.empty() ? std::string(" of any view") : " of view \"" + view + "\"";
            subject = "URL";
            break;
        case Kind::Message:
            line = name.empty() ? std::string("a message") : "a message named \"" + name + "\"";
            if (!requestID.empty()) line += " with requestID \"" + requestID + "\"";
            subject = "payload";
            break;
        case Kind::Log:
            line = level ? "a log line at level " + std::to_string(*level) : std::string("a log line");
            if (!component.empty()) line += " of component \"" + component + "\"";
            subject = "text";
            break;
    }
    if (!contains.empty()) line += " whose " + subject + " contains \"" + contains + "\"";
    if (matches)
        line += std::string(contains.empty() ? " whose " + subject : " and") + " matches /" + matchesSource + "/";
    return line;
}

}  // namespace zivo::host
