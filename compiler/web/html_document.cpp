#include "html_document.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>

#include "web_player_sources.h"

namespace quom::web {

namespace {

// The family the style sheet asks for first; the font is the one carried in the file.
constexpr const char* kFontFamily = "QuomItem";

std::string HashSource(std::string_view text) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
    return "'sha256-" + digest.toBase64().toStdString() + "'";
}

std::string EscapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string FontFace(const FontFile& font) {
    if (font.bytes.empty()) return {};
    const QByteArray bytes(font.bytes.data(), static_cast<qsizetype>(font.bytes.size()));
    return std::string("@font-face { font-family: \"") + kFontFamily +
           "\"; src: url(data:font/ttf;base64," + bytes.toBase64().toStdString() +
           ") format(\"truetype\"); }\n";
}

}  // namespace

std::string ScriptSafeJson(const QJsonObject& show) {
    const QByteArray json = QJsonDocument(show).toJson(QJsonDocument::Compact);
    std::string out;
    out.reserve(static_cast<std::size_t>(json.size()));
    // "<" only ever stands inside a JSON string, where "\u003c" means the same.
    for (char c : json) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

std::string ContentSecurityPolicy(std::string_view script, std::string_view style) {
    return "default-src 'none'; img-src data:; media-src data:; font-src data:; style-src " +
           HashSource(style) + "; script-src " + HashSource(script) +
           "; base-uri 'none'; form-action 'none'";
}

std::string ShowHtml(const QJsonObject& show, const FontFile& font, const std::string& title) {
    const std::string style = FontFace(font) + web_sources::kPlayerCss;
    const std::string script = web_sources::kPlayerJs;
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
            ContentSecurityPolicy(script, style) + "\">\n";
    html += "<meta name=\"referrer\" content=\"no-referrer\">\n";
    html += "<title>" + EscapeText(title) + "</title>\n";
    html += "<style>" + style + "</style>\n</head>\n<body>\n<div id=\"stage\"></div>\n";
    html += "<script type=\"application/json\" id=\"show\">" + ScriptSafeJson(show) + "</script>\n";
    html += "<script>" + script + "</script>\n</body>\n</html>\n";
    return html;
}

}  // namespace quom::web
