/*
 * Lays a report template out into a ReportDocument of pages and primitives. GenerateReport builds
 * a Generator on a copy of the template, so report code can change a component's visibility and
 * text without touching the caller's layout. run starts the first page and places the title bands,
 * then the detail bands once per row of the main pipeline (or once without one), then the summary.
 * It then closes the last page and fills in the page counts. Each band is built into a BandContent
 * relative to its own corner, moved to a new page when it does not fit, and then copied onto the
 * page; sub-reports in a band place their own bands once per row of their pipeline.
 */
#include "platform/report/report_generator.h"

#include "platform/os/clock.h"
#include "platform/os/date_format.h"
#include "platform/report/report_code.h"
#include "platform/report/report_error.h"
#include "platform/report/report_text.h"

#include <QHash>
#include <algorithm>

namespace {

// A system variable whose text depends on the page: the index of its primitive in
// BandContent.primitives, resolved by put.
struct DeferredVariable {
    qsizetype primitive;
    SystemVariableKind kind;
};

// A band's primitives relative to its top left corner, before it is placed on a page.
struct BandContent {
    // Starts at the band's height and grows only when a stretching memo needs more room.
    int height = 0;
    QList<ReportPrimitive> primitives;
    QList<DeferredVariable> variables;
    std::vector<const ReportComponent*> subReports;
};

// A primitive that needs the final page count: its page, counted from 0, and its index on that
// page.
struct PageCountSlot {
    qsizetype page;
    qsizetype primitive;
    SystemVariableKind kind;
};

ReportPrimitive primitive(PrimitiveKind kind, UmRect rect, const QString& component) {
    ReportPrimitive p;
    p.kind = kind;
    p.rect = rect;
    p.component = component;
    return p;
}

// Dates and times as the regional settings write them (a date-time at midnight as its date); an
// invalid one as nothing.
QString valueText(const QVariant& value) {
    // Invalid and null values print as an empty string.
    if (!value.isValid() || value.isNull())
        return {};
    QString format;
    QDateTime dateTime;
    switch (value.typeId()) {
    case QMetaType::QDate:
        format = QStringLiteral("ddddd");
        dateTime = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QTime:
        format = QStringLiteral("tt");
        // A lone time is put on a fixed date, so it forms a date-time FormatDateTime can write.
        dateTime = QDateTime(QDate(1899, 12, 30), value.toTime());
        break;
    case QMetaType::QDateTime:
        format = QStringLiteral("c");
        dateTime = value.toDateTime();
        break;
    default:
        return value.toString();
    }
    return dateTime.isValid() ? FormatDateTime(format, dateTime) : QString();
}

class Generator : public ReportCodeScope {
public:
    Generator(const ReportTemplate& layout, const ReportPipelines& pipelines, ReportCodeRunner* runner,
              const ReportFunctionRegistry& functions)
        : m_layout(layout), m_pipelines(pipelines), m_runner(runner), m_functions(functions) {
        // Keys are lowercased names, so lookups ignore case; of two names that differ only in
        // case, the later one wins. The pointers point into m_layout, this object's own copy.
        for (auto* component : AllComponents(m_layout))
            m_components.insert(component->name.toLower(), component);
    }

    ReportDocument run();

    QStringList pipelineNames() const override { return m_pipelines.names(); }
    ReportRowSource* pipeline(const QString& userName) const override { return m_pipelines.find(userName); }
    QVariant fieldValue(const QString& pipelineName, const QString& field) const override;
    QVariant componentProperty(const QString& name, ComponentProperty property) const override;
    void setComponentProperty(const QString& name, ComponentProperty property,
                              const QVariant& value) override;
    const ReportFunctionRegistry& functions() const override { return m_functions; }

private:
    ReportComponent& component(const QString& name) const;
    std::vector<const ReportBand*> bandsOf(BandKind kind) const;
    void placeBands(BandKind kind);
    void placeBand(const ReportBand& band, int x);
    void placeSubReports(const BandContent& content, int x, int top, qsizetype page, int height);
    BandContent build(const ReportBand& band);
    void addText(BandContent& content, const ReportComponent& c, int bandHeight);
    void addGraphic(BandContent& content, const ReportComponent& c);
    QString textOf(const ReportComponent& c, bool& deferred);
    void put(const BandContent& content, int x, int y);
    void startPage();
    void finishPage();
    void fillPageCounts();

    // A copy: setComponentProperty changes it, and m_components and m_images point into it.
    ReportTemplate m_layout;
    const ReportPipelines& m_pipelines;
    ReportCodeRunner* m_runner;
    const ReportFunctionRegistry& m_functions;
    QHash<QString, ReportComponent*> m_components;
    // Decoded images, one per component, so an image repeated on every row is decoded once.
    QHash<const ReportComponent*, QImage> m_images;
    ReportTextMeasure m_measure;
    ReportDocument m_document;
    QList<PageCountSlot> m_pageCounts;
    QDateTime m_printedAt;
    // The next free position on the current page. m_bodyTop is where the body starts below the
    // page headers, and m_bodyBottom is where the page footers start.
    int m_y = 0;
    int m_bodyTop = 0;
    int m_bodyBottom = 0;
};

ReportComponent& Generator::component(const QString& name) const {
    auto* found = m_components.value(name.toLower());
    if (!found)
        throw ReportError(QStringLiteral("The report has no component %1").arg(name));
    return *found;
}

QVariant Generator::fieldValue(const QString& pipelineName, const QString& field) const {
    auto* source = m_pipelines.find(pipelineName);
    if (!source)
        throw ReportError(QStringLiteral("The report has no pipeline %1").arg(pipelineName));
    return source->fieldValue(field);
}

QVariant Generator::componentProperty(const QString& name, ComponentProperty property) const {
    const auto& c = component(name);
    if (property == ComponentProperty::Visible)
        return c.visible;
    // A bound component reports its field's current value, formatted as it prints. Any other
    // component reports its stored text, even an expression.
    if (c.isBound())
        return valueText(fieldValue(c.pipeline, c.field));
    return c.text;
}

void Generator::setComponentProperty(const QString& name, ComponentProperty property, const QVariant& value) {
    auto& c = component(name);
    if (property == ComponentProperty::Visible) {
        c.visible = value.toBool();
        return;
    }
    // Only the text of an unbound label or memo can be set; the change shows in bands built after
    // it.
    if (c.isBound() || (c.type != ComponentType::Label && c.type != ComponentType::Memo))
        throw ReportError(QStringLiteral("The text of %1 cannot be set").arg(name));
    c.text = value.toString();
}

std::vector<const ReportBand*> Generator::bandsOf(BandKind kind) const {
    std::vector<const ReportBand*> bands;
    for (const auto& band : m_layout.bands)
        if (band.kind == kind)
            bands.push_back(&band);
    return bands;
}

ReportDocument Generator::run() {
    // Taken once, so every Date and Time variable on every page prints the same moment.
    m_printedAt = ClockNow();
    m_document.page = m_layout.page;
    if (m_runner) {
        // The code is loaded and its before-report handler runs before the first page, and so
        // before any band is built.
        m_runner->load(m_layout, *this);
        m_runner->beforeReport(*this);
    }
    startPage();
    placeBands(BandKind::Title);
    // An empty or unknown main pipeline name places the detail bands once.
    ReportRowSource* main = m_layout.pipeline.isEmpty() ? nullptr : m_pipelines.find(m_layout.pipeline);
    if (main) {
        for (main->first(); !main->eof(); main->next())
            placeBands(BandKind::Detail);
    } else {
        placeBands(BandKind::Detail);
    }
    placeBands(BandKind::Summary);
    finishPage();
    fillPageCounts();
    return std::move(m_document);
}

void Generator::placeBands(BandKind kind) {
    for (const auto* band : bandsOf(kind))
        placeBand(*band, m_layout.page.marginLeft);
}

void Generator::placeBand(const ReportBand& band, int x) {
    if (!band.visible)
        return;
    // The band's handler runs before the band is built, so changes the code makes to its
    // components show in this band.
    if (m_runner)
        m_runner->beforeBand(band, *this);
    const BandContent content = build(band);
    // A band that does not fit goes to a new page, unless nothing is yet placed below the page
    // headers; so a band taller than the body is placed anyway. With the body ending at 270000 µm
    // and m_y at 260000, a 15000 µm band starts a new page.
    if (m_y + content.height > m_bodyBottom && m_y > m_bodyTop) {
        finishPage();
        startPage();
    }
    const int top = m_y;
    put(content, x, top);
    m_y = top + content.height;
    // The page count right after put is the page this band sits on; placeSubReports compares
    // against it to tell whether its rows have moved on to a later page.
    placeSubReports(content, x, top, m_document.pages.size(), content.height);
}

// The rows of each sub-report flow from the sub-report's place in its band, over as many pages as
// they need; the band then ends below the rows, or at its own height when they end above it. A
// sub-report whose pipeline has no rows prints nothing.
void Generator::placeSubReports(const BandContent& content, int x, int top, qsizetype page, int height) {
    bool printed = false;
    int below = 0;
    for (const auto* sub : content.subReports) {
        auto* source = m_pipelines.find(sub->pipeline);
        if (!source || source->recordCount() == 0)
            continue;
        // While still on the band's page, the rows start at the sub-report's top within the band,
        // or lower if an earlier sub-report's rows end further down.
        if (m_document.pages.size() == page)
            m_y = printed ? std::max(m_y, top + sub->top) : top + sub->top;
        // Every band of the sub-report is placed once per row, shifted right by the sub-report's
        // left.
        for (source->first(); !source->eof(); source->next())
            for (const auto& band : sub->bands)
                placeBand(band, x + sub->left);
        printed = true;
        // The room the band keeps below the last printed sub-report.
        below = std::max(0, height - sub->top - sub->height);
    }
    if (!printed)
        return;
    // Example: a band at top 50000 with height 20000, holding a sub-report at 5000 with height
    // 10000, gives below = 5000. Rows ending at 80000 leave m_y at 85000; rows ending at 56000
    // give 61000, which is raised to the band's bottom at 70000.
    m_y += below;
    if (m_document.pages.size() == page)
        m_y = std::max(m_y, top + height);
}

BandContent Generator::build(const ReportBand& band) {
    BandContent content;
    content.height = band.height;
    for (const auto& c : band.components) {
        // Hidden components add nothing; a hidden sub-report prints no rows.
        if (!c.visible)
            continue;
        if (c.type == ComponentType::SubReport)
            content.subReports.push_back(&c);
        else if (c.isText())
            addText(content, c, band.height);
        else
            addGraphic(content, c);
    }
    // Sub-reports are taken top to bottom, so each one's rows start below those of the one above;
    // equal tops keep no set order.
    std::sort(content.subReports.begin(), content.subReports.end(),
              [](const ReportComponent* a, const ReportComponent* b) { return a->top < b->top; });
    return content;
}

QString Generator::textOf(const ReportComponent& c, bool& deferred) {
    deferred = false;
    // A bound component shows its field, whatever its type.
    if (c.isBound())
        return valueText(fieldValue(c.pipeline, c.field));
    switch (c.type) {
    case ComponentType::Expression:
        // Without a code runner, an expression prints nothing.
        return m_runner ? valueText(m_runner->evaluate(c.expression, *this)) : QString();
    case ComponentType::SystemVariable:
        if (c.variable == SystemVariableKind::Date)
            return m_printedAt.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (c.variable == SystemVariableKind::Time)
            return m_printedAt.time().toString(QStringLiteral("HH:mm:ss"));
        // The page number and page counts are not known yet; put and fillPageCounts write them
        // later.
        deferred = true;
        return {};
    default:
        return c.text;
    }
}

void Generator::addText(BandContent& content, const ReportComponent& c, int bandHeight) {
    bool deferred = false;
    const QString text = textOf(c, deferred);
    const int lineHeight = m_measure.lineHeight(c.font);
    ReportPrimitive line = primitive(PrimitiveKind::Text, {c.left, c.top, c.width, lineHeight}, c.name);
    line.font = c.font;
    line.alignment = c.alignment;
    if (deferred) {
        // The index is taken before the append, so it is the index the primitive gets.
        content.variables.append({content.primitives.size(), c.variable});
        content.primitives.append(line);
        return;
    }
    QStringList lines = m_measure.lines(c.font, text, c.width, c.wordWrap);
    const bool stretches = c.type == ComponentType::Memo && c.stretch;
    // A fixed component keeps only the lines its height holds, at least one: height 10000 with
    // line height 4200 keeps 2. A stretching memo instead grows the band by the lines it needs
    // beyond its own height: band 20000, memo 8000 and 5 lines of 4000 make 32000. The largest
    // need among the band's memos wins.
    if (!stretches)
        lines = lines.mid(0, std::max<qsizetype>(1, c.height / std::max(1, lineHeight)));
    else
        content.height = std::max(content.height, bandHeight + int(lines.size()) * lineHeight - c.height);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Empty lines are not drawn but keep their place, since each line's top comes from its
        // index.
        if (lines[i].isEmpty())
            continue;
        line.rect.top = c.top + int(i) * lineHeight;
        line.text = lines[i];
        content.primitives.append(line);
    }
}

void Generator::addGraphic(BandContent& content, const ReportComponent& c) {
    ReportPrimitive p = primitive(PrimitiveKind::Shape, {c.left, c.top, c.width, c.height}, c.name);
    p.penWidth = c.penWidth;
    p.penColor = c.penColor;
    if (c.type == ComponentType::Line) {
        p.kind = PrimitiveKind::Line;
        // A line becomes one edge of the component's box. Top and bottom give a horizontal line of
        // height 0; the other positions give a vertical line of width 0 at the left or right.
        if (c.linePosition == LinePosition::Top || c.linePosition == LinePosition::Bottom) {
            p.rect.top += c.linePosition == LinePosition::Bottom ? c.height : 0;
            p.rect.height = 0;
        } else {
            p.rect.left += c.linePosition == LinePosition::Right ? c.width : 0;
            p.rect.width = 0;
        }
    } else if (c.type == ComponentType::Shape) {
        p.shape = c.shape;
        p.brushColor = c.brushColor;
    } else {
        p.kind = PrimitiveKind::Image;
        // A failed decode is cached too, as a null image.
        auto image = m_images.find(&c);
        if (image == m_images.end())
            image = m_images.insert(&c, QImage::fromData(c.imageData));
        p.image = *image;
        p.keepAspectRatio = c.keepAspectRatio;
    }
    content.primitives.append(p);
}

void Generator::put(const BandContent& content, int x, int y) {
    auto& page = m_document.pages.last();
    // Where this band's primitives begin on the page, so the band's variable indexes can be turned
    // into page indexes.
    const qsizetype first = page.primitives.size();
    for (ReportPrimitive p : content.primitives) {
        p.rect.left += x;
        p.rect.top += y;
        page.primitives.append(std::move(p));
    }
    // A page number is filled in now, as the current page count counted from 1; other variables
    // wait for the final count.
    for (const auto& variable : content.variables) {
        if (variable.kind == SystemVariableKind::PageNumber)
            page.primitives[first + variable.primitive].text = QString::number(m_document.pages.size());
        else
            m_pageCounts.append({m_document.pages.size() - 1, first + variable.primitive, variable.kind});
    }
}

void Generator::startPage() {
    const auto& paper = m_layout.page;
    m_document.pages.append(ReportPageOut{paper.pageWidth(), paper.pageHeight(), {}});
    // The heights of the visible page footers are reserved at the bottom of each page, so the body
    // ends above them.
    int footers = 0;
    for (const auto* band : bandsOf(BandKind::PageFooter))
        footers += band->visible ? band->height : 0;
    m_bodyBottom = paper.pageHeight() - paper.marginBottom - footers;
    m_y = paper.marginTop;
    m_bodyTop = m_y;
    // Page headers are placed from the top margin without any page-break check.
    for (const auto* band : bandsOf(BandKind::PageHeader))
        if (band->visible) {
            if (m_runner)
                m_runner->beforeBand(*band, *this);
            const BandContent content = build(*band);
            put(content, paper.marginLeft, m_y);
            m_y += content.height;
        }
    m_bodyTop = m_y;
}

void Generator::finishPage() {
    // Footers start at the reserved bottom, whatever room the body left.
    m_y = m_bodyBottom;
    for (const auto* band : bandsOf(BandKind::PageFooter))
        if (band->visible) {
            if (m_runner)
                m_runner->beforeBand(*band, *this);
            const BandContent content = build(*band);
            put(content, m_layout.page.marginLeft, m_y);
            // Moves by the band's own height, not by the height its content may have grown to.
            m_y += band->height;
        }
}

void Generator::fillPageCounts() {
    const QString count = QString::number(m_document.pages.size());
    for (const auto& slot : m_pageCounts) {
        QString text = count;
        // PageNumberOfCount gives the page number and the total, as "2 of 3"; any other deferred
        // kind gets the total alone.
        if (slot.kind == SystemVariableKind::PageNumberOfCount)
            text = QStringLiteral("%1 of %2").arg(slot.page + 1).arg(count);
        m_document.pages[slot.page].primitives[slot.primitive].text = text;
    }
}

} // namespace

ReportDocument GenerateReport(const ReportTemplate& layout, const ReportPipelines& pipelines,
                              ReportCodeRunner* runner, const ReportFunctionRegistry& functions) {
    // A fresh Generator on each call, so no state carries from one report to the next.
    return Generator(layout, pipelines, runner, functions).run();
}
