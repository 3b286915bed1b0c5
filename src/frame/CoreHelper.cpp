#include "frame/CoreHelper.h"

#include "frame/AppletMessageManager.h"
#include "frame/EntryPoints.h"
#include "utils/xml/XMLParser2.h"

std::string CoreHelper::loadNativeApplet(const std::string& appletID, const std::string& appletVersion) {
    return GetMessageManager()->sendSyncMessageToCore("LoadApplet", createLoadUnloadXMLData(appletID, appletVersion));
}

std::string CoreHelper::unloadNativeApplet(const std::string& appletID, const std::string& appletVersion) {
    return GetMessageManager()->sendSyncMessageToCore("UnloadApplet", createLoadUnloadXMLData(appletID, appletVersion));
}

std::string CoreHelper::createLoadUnloadXMLData(const std::string& appletID, const std::string& appletVersion) {
    NorvUtils::XMLParser2 parser;
    NorvUtils::XMLNodePtr root = nullptr;
    parser.initWithXMLString("<applet></applet>");
    parser.getRootNode(root);
    parser.addAttributeToNode(root, "appletID", appletID);
    parser.addAttributeToNode(root, "appletVersion", appletVersion);
    std::string text;
    parser.getXMLString(text);
    return text;
}
