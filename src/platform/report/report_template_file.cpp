/*
 * Writes a report layout as JSON text and reads it back, throwing ReportError with a readable
 * message when the bytes are not a layout this program can read. Saving walks the page, the bands
 * and the components through the ...Json functions. Loading first checks the format name and
 * version in parseDocument, then rebuilds the same tree with the read... functions. These keep the
 * struct's default when a key is missing but fail when a key has the wrong type. Enumerations are
 * stored by name through small value-name tables, and because sub-reports nest bands inside
 * components, the band and component functions call each other.
 */
#include "platform/report/report_template_file.h"

#include "platform/os/atomic_file.h"
#include "platform/report/report_error.h"

#include <QFile>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Pairs an enumerator with its name in the file. In each table the first entry doubles as the
// default for a missing key.
template <typename E> struct EnumName {
    E value;
    const char* name;
};

constexpr EnumName<PageOrientation> kOrientations[] = {{PageOrientation::Portrait, "portrait"},
                                                       {PageOrientation::Landscape, "landscape"}};
constexpr EnumName<TextAlignment> kAlignments[] = {
    {TextAlignment::Left, "left"}, {TextAlignment::Center, "center"}, {TextAlignment::Right, "right"}};
constexpr EnumName<ComponentType> kTypes[] = {{ComponentType::Label, "label"},
                                              {ComponentType::DBText, "dbText"},
                                              {ComponentType::Memo, "memo"},
                                              {ComponentType::Expression, "expression"},
                                              {ComponentType::SystemVariable, "systemVariable"},
                                              {ComponentType::Line, "line"},
                                              {ComponentType::Shape, "shape"},
                                              {ComponentType::Image, "image"},
                                              {ComponentType::SubReport, "subReport"}};
constexpr EnumName<SystemVariableKind> kVariables[] = {
    {SystemVariableKind::PageNumber, "pageNumber"},
    {SystemVariableKind::PageCount, "pageCount"},
    {SystemVariableKind::PageNumberOfCount, "pageNumberOfCount"},
    {SystemVariableKind::Date, "date"},
    {SystemVariableKind::Time, "time"}};
constexpr EnumName<LinePosition> kLinePositions[] = {{LinePosition::Top, "top"},
                                                     {LinePosition::Bottom, "bottom"},
                                                     {LinePosition::Left, "left"},
                                                     {LinePosition::Right, "right"}};
constexpr EnumName<ShapeKind> kShapes[] = {{ShapeKind::Rectangle, "rectangle"},
                                           {ShapeKind::RoundRect, "roundRect"},
                                           {ShapeKind::Ellipse, "ellipse"}};
constexpr EnumName<BandKind> kBands[] = {{BandKind::Title, "title"},
                                         {BandKind::PageHeader, "pageHeader"},
                                         {BandKind::Detail, "detail"},
                                         {BandKind::PageFooter, "pageFooter"},
                                         {BandKind::Summary, "summary"}};

[[noreturn]] void fail(const QString& text) {
    throw ReportError(QStringLiteral("The report template cannot be read: %1").arg(text));
}

// Gives the value's name. A value not in the table is written under the first entry's name.
template <typename E, std::size_t N> std::string nameOf(const EnumName<E> (&table)[N], E value) {
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.name;
    return table[0].name;
}

// A missing key yields the first entry. A key that is present must be a string matching a name
// exactly, case included, so "Center" fails where "center" reads.
template <typename E, std::size_t N>
E valueOf(const EnumName<E> (&table)[N], const Json& j, const char* key) {
    if (!j.contains(key))
        return table[0].value;
    const auto& value = j.at(key);
    if (value.is_string())
        for (const auto& entry : table)
            if (value.get<std::string>() == entry.name)
                return entry.value;
    fail(QStringLiteral("\"%1\" has an unknown value").arg(QLatin1String(key)));
}

// Only a JSON integer is accepted: 12.5 or "12" fails rather than being rounded or parsed.
int readInt(const Json& j, const char* key, int fallback) {
    if (!j.contains(key))
        return fallback;
    const auto& value = j.at(key);
    if (!value.is_number_integer())
        fail(QStringLiteral("\"%1\" must be a whole number").arg(QLatin1String(key)));
    return value.get<int>();
}

// Only JSON true or false is accepted; 0, 1 or "true" fail.
bool readBool(const Json& j, const char* key, bool fallback) {
    if (!j.contains(key))
        return fallback;
    if (!j.at(key).is_boolean())
        fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return j.at(key).get<bool>();
}

// A missing key gives an empty string. The JSON text is taken as UTF-8.
QString readString(const Json& j, const char* key) {
    if (!j.contains(key))
        return {};
    if (!j.at(key).is_string())
        fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    return QString::fromStdString(j.at(key).get<std::string>());
}

// The text may be any form QColor::fromString accepts, such as "#ff0000" or "red". A key that is
// not text already fails inside readString.
QColor readColor(const Json& j, const char* key, QColor fallback) {
    if (!j.contains(key))
        return fallback;
    const QColor color = QColor::fromString(readString(j, key));
    if (!color.isValid())
        fail(QStringLiteral("\"%1\" is not a colour").arg(QLatin1String(key)));
    return color;
}

// A missing key and a key of the wrong type give the same "is missing" message.
const Json& readObject(const Json& j, const char* key) {
    if (!j.contains(key) || !j.at(key).is_object())
        fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return j.at(key);
}

const Json& readArray(const Json& j, const char* key) {
    if (!j.contains(key) || !j.at(key).is_array())
        fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return j.at(key);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}
// Written as #rrggbb, so a colour's alpha is not saved.
std::string colorText(const QColor& color) {
    return utf8(color.name(QColor::HexRgb));
}

Json pageJson(const ReportPage& page) {
    return Json{{"paper", utf8(page.paper)},       {"width", page.width},
                {"height", page.height},           {"orientation", nameOf(kOrientations, page.orientation)},
                {"marginLeft", page.marginLeft},   {"marginTop", page.marginTop},
                {"marginRight", page.marginRight}, {"marginBottom", page.marginBottom}};
}

// The paper name has no fallback, so a missing "paper" becomes an empty string rather than "A4".
// The size is checked only after it is read, so a zero or negative width or height is refused
// whether it was written or not.
ReportPage readPage(const Json& j) {
    ReportPage page;
    page.paper = readString(j, "paper");
    page.width = readInt(j, "width", page.width);
    page.height = readInt(j, "height", page.height);
    page.orientation = valueOf(kOrientations, j, "orientation");
    page.marginLeft = readInt(j, "marginLeft", page.marginLeft);
    page.marginTop = readInt(j, "marginTop", page.marginTop);
    page.marginRight = readInt(j, "marginRight", page.marginRight);
    page.marginBottom = readInt(j, "marginBottom", page.marginBottom);
    if (page.width <= 0 || page.height <= 0)
        fail(QStringLiteral("the paper has no size"));
    return page;
}

Json fontJson(const ReportFont& font) {
    return Json{{"family", utf8(font.family)}, {"size", font.pointSize},
                {"bold", font.bold},           {"italic", font.italic},
                {"underline", font.underline}, {"color", colorText(font.color)}};
}

// A missing "family" becomes an empty string, and the style flags default to false.
ReportFont readFont(const Json& j) {
    ReportFont font;
    font.family = readString(j, "family");
    font.pointSize = readInt(j, "size", font.pointSize);
    font.bold = readBool(j, "bold", false);
    font.italic = readBool(j, "italic", false);
    font.underline = readBool(j, "underline", false);
    font.color = readColor(j, "color", font.color);
    return font;
}

// Declared ahead because a sub-report component holds bands, so each pair recurses through the
// other.
Json bandsJson(const std::vector<ReportBand>& bands);
std::vector<ReportBand> readBands(const Json& j);

// Every text writes its font, alignment and word wrap. After that, only the keys its type uses are
// written: a label its caption, a memo its lines, stretch and binding, a database text its
// binding, an expression text its expression, a system variable its kind.
void addTextJson(Json& j, const ReportComponent& c) {
    j["font"] = fontJson(c.font);
    j["alignment"] = nameOf(kAlignments, c.alignment);
    j["wordWrap"] = c.wordWrap;
    switch (c.type) {
    case ComponentType::Label:
        j["text"] = utf8(c.text);
        break;
    case ComponentType::Memo:
        j["text"] = utf8(c.text);
        j["stretch"] = c.stretch;
        j["pipeline"] = utf8(c.pipeline);
        j["field"] = utf8(c.field);
        break;
    case ComponentType::DBText:
        j["pipeline"] = utf8(c.pipeline);
        j["field"] = utf8(c.field);
        break;
    case ComponentType::Expression:
        j["expression"] = utf8(c.expression);
        break;
    case ComponentType::SystemVariable:
        j["variable"] = nameOf(kVariables, c.variable);
        break;
    default:
        break;
    }
}

// Writes only the keys that matter for the component's type. readComponent reads every key
// whatever the type, so an absent key simply takes its default.
Json componentJson(const ReportComponent& c) {
    Json j{{"type", nameOf(kTypes, c.type)},
           {"name", utf8(c.name)},
           {"left", c.left},
           {"top", c.top},
           {"width", c.width},
           {"height", c.height},
           {"visible", c.visible}};
    if (c.isText())
        addTextJson(j, c);
    if (c.type == ComponentType::Line || c.type == ComponentType::Shape) {
        if (c.type == ComponentType::Line)
            j["position"] = nameOf(kLinePositions, c.linePosition);
        else
            j["shape"] = nameOf(kShapes, c.shape);
        j["penWidth"] = c.penWidth;
        j["penColor"] = colorText(c.penColor);
        // An unfilled shape writes no brush colour, and reading gives back an invalid QColor
        // through the QColor() fallback, so the round trip keeps it unfilled.
        if (c.type == ComponentType::Shape && c.brushColor.isValid())
            j["brushColor"] = colorText(c.brushColor);
    }
    if (c.type == ComponentType::Image) {
        j["keepAspectRatio"] = c.keepAspectRatio;
        // The image bytes are stored as base64 text inside the JSON.
        j["image"] = c.imageData.toBase64().toStdString();
    }
    if (c.type == ComponentType::SubReport) {
        j["pipeline"] = utf8(c.pipeline);
        j["bands"] = bandsJson(c.bands);
    }
    return j;
}

// AbortOnBase64DecodingErrors makes any invalid base64 fail the whole load as a damaged image
// instead of decoding only part of it.
QByteArray readImage(const Json& j) {
    const auto decoded = QByteArray::fromBase64Encoding(readString(j, "image").toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        fail(QStringLiteral("an embedded image is damaged"));
    return *decoded;
}

ReportComponent readComponent(const Json& j) {
    if (!j.is_object())
        fail(QStringLiteral("a component is not an object"));
    ReportComponent c;
    c.type = valueOf(kTypes, j, "type");
    c.name = readString(j, "name");
    c.left = readInt(j, "left", 0);
    c.top = readInt(j, "top", 0);
    c.width = readInt(j, "width", 0);
    c.height = readInt(j, "height", 0);
    c.visible = readBool(j, "visible", true);
    // A "font" key, when present, must be an object, or readObject fails.
    if (j.contains("font"))
        c.font = readFont(readObject(j, "font"));
    c.alignment = valueOf(kAlignments, j, "alignment");
    c.wordWrap = readBool(j, "wordWrap", false);
    c.text = readString(j, "text");
    c.stretch = readBool(j, "stretch", false);
    c.pipeline = readString(j, "pipeline");
    c.field = readString(j, "field");
    c.expression = readString(j, "expression");
    c.variable = valueOf(kVariables, j, "variable");
    c.linePosition = valueOf(kLinePositions, j, "position");
    c.shape = valueOf(kShapes, j, "shape");
    c.penWidth = readInt(j, "penWidth", c.penWidth);
    c.penColor = readColor(j, "penColor", c.penColor);
    c.brushColor = readColor(j, "brushColor", QColor());
    c.keepAspectRatio = readBool(j, "keepAspectRatio", true);
    // Image bytes are read only for an image. Bands are read only for a sub-report, and a
    // sub-report without a "bands" array fails the load.
    if (c.type == ComponentType::Image)
        c.imageData = readImage(j);
    if (c.type == ComponentType::SubReport)
        c.bands = readBands(j);
    return c;
}

Json bandsJson(const std::vector<ReportBand>& bands) {
    Json list = Json::array();
    for (const auto& band : bands) {
        Json components = Json::array();
        for (const auto& c : band.components)
            components.push_back(componentJson(c));
        list.push_back(Json{{"kind", nameOf(kBands, band.kind)},
                            {"name", utf8(band.name)},
                            {"height", band.height},
                            {"visible", band.visible},
                            {"components", components}});
    }
    return list;
}

// Unlike most keys, "bands" and each band's "components" are required arrays; leaving either out
// fails with "is missing".
std::vector<ReportBand> readBands(const Json& j) {
    std::vector<ReportBand> bands;
    for (const auto& item : readArray(j, "bands")) {
        if (!item.is_object())
            fail(QStringLiteral("a band is not an object"));
        ReportBand band;
        band.kind = valueOf(kBands, item, "kind");
        band.name = readString(item, "name");
        band.height = readInt(item, "height", band.height);
        band.visible = readBool(item, "visible", true);
        for (const auto& c : readArray(item, "components"))
            band.components.push_back(readComponent(c));
        bands.push_back(std::move(band));
    }
    return bands;
}

Json parseDocument(const QByteArray& bytes) {
    // Bytes that begin as tested here are refused with a message naming the Windows edition,
    // before any JSON parsing is tried.
    if (bytes.startsWith("TPF0") || bytes.trimmed().startsWith("object "))
        throw ReportError(
            QStringLiteral("This report layout was made by the Windows edition and cannot be read "
                           "here; design the report again."));
    // With exceptions turned off, malformed JSON comes back as a discarded value and is reported
    // as "not a report template" instead of throwing a parser exception.
    Json document = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("format") ||
        document.at("format") != ReportTemplateFormatName)
        throw ReportError(QStringLiteral("This is not a report template of this program."));
    // A missing version reads as 0 and is refused. A non-integer version fails inside readInt with
    // the "cannot be read" message.
    const int version = readInt(document, "version", 0);
    if (version < 1 || version > ReportTemplateFormatVersion)
        throw ReportError(
            QStringLiteral("The report template has version %1, which this program cannot read.")
                .arg(version));
    return document;
}

} // namespace

QByteArray SaveReportTemplate(const ReportTemplate& layout) {
    const Json document{{"format", ReportTemplateFormatName}, {"version", ReportTemplateFormatVersion},
                        {"page", pageJson(layout.page)},      {"pipeline", utf8(layout.pipeline)},
                        {"bands", bandsJson(layout.bands)},   {"code", utf8(layout.code)}};
    // dump(1, '\t') indents each level with one tab, and a newline ends the file.
    return QByteArray::fromStdString(document.dump(1, '\t') + "\n");
}

ReportTemplate LoadReportTemplate(const QByteArray& bytes) {
    const Json document = parseDocument(bytes);
    ReportTemplate layout;
    // The page object is required. A missing "pipeline" or "code" becomes an empty string,
    // replacing the template's default pipeline name.
    layout.page = readPage(readObject(document, "page"));
    layout.pipeline = readString(document, "pipeline");
    layout.bands = readBands(document);
    layout.code = readString(document, "code");
    return layout;
}

void SaveReportTemplateFile(const ReportTemplate& layout, const QString& path) {
    WriteFileAtomically(path, SaveReportTemplate(layout));
}

ReportTemplate LoadReportTemplateFile(const QString& path) {
    QFile file(path);
    // The error names the path and Qt's reason for the failure. Once the file is open, its whole
    // content is parsed as LoadReportTemplate does.
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return LoadReportTemplate(file.readAll());
}
