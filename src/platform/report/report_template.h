#pragma once
// The report layout in memory: page, bands and the components on them. Every length is in whole
// micrometres (thousandths of a millimetre), measured from the band's or page's top left corner.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

enum class PageOrientation { Portrait, Landscape };

struct ReportPage {
    QString paper = QStringLiteral("A4");
    // The paper as it stands in portrait; landscape turns it.
    int width = 210079;
    int height = 296863;
    PageOrientation orientation = PageOrientation::Portrait;
    int marginLeft = 6350;
    int marginTop = 6350;
    int marginRight = 6350;
    int marginBottom = 6350;

    int pageWidth() const { return orientation == PageOrientation::Portrait ? width : height; }
    int pageHeight() const { return orientation == PageOrientation::Portrait ? height : width; }
    bool operator==(const ReportPage&) const = default;
};

struct ReportFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const ReportFont&) const = default;
};

enum class TextAlignment { Left, Center, Right };

enum class ComponentType { Label, DBText, Memo, Expression, SystemVariable, Line, Shape, Image, SubReport };

enum class SystemVariableKind { PageNumber, PageCount, PageNumberOfCount, Date, Time };

// Which edge of its box a line is drawn along.
enum class LinePosition { Top, Bottom, Left, Right };

enum class ShapeKind { Rectangle, RoundRect, Ellipse };

struct ReportBand;

struct ReportComponent {
    ComponentType type = ComponentType::Label;
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    // Texts: label caption and memo lines (label, memo); font and alignment for every text.
    QString text;
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;
    bool wordWrap = false;
    // A memo that stretches grows (and grows its band) to show all of its lines.
    bool stretch = false;

    // Database text (and a memo that shows a field): a field of a pipeline, by the pipeline's user name.
    QString pipeline;
    QString field;
    // Expression text: evaluated by the report code whenever it prints.
    QString expression;
    SystemVariableKind variable = SystemVariableKind::PageNumber;

    // Line and shape.
    LinePosition linePosition = LinePosition::Top;
    ShapeKind shape = ShapeKind::Rectangle;
    int penWidth = 265;
    QColor penColor = Qt::black;
    // An invalid colour leaves the shape unfilled.
    QColor brushColor;

    // Embedded image: the file's bytes as they were loaded.
    QByteArray imageData;
    bool keepAspectRatio = true;

    // Sub-report: its bands print once per row of the pipeline named above.
    std::vector<ReportBand> bands;

    bool isText() const;
    // A database text, or a memo bound to a field: its text is the field's value.
    bool isBound() const;
    bool operator==(const ReportComponent&) const;
};

enum class BandKind { Title, PageHeader, Detail, PageFooter, Summary };

struct ReportBand {
    BandKind kind = BandKind::Detail;
    QString name;
    int height = 13229;
    bool visible = true;
    std::vector<ReportComponent> components;
    bool operator==(const ReportBand&) const = default;
};

struct ReportTemplate {
    ReportPage page;
    // User name of the pipeline that drives the detail band.
    QString pipeline = QStringLiteral("DBPipeline");
    std::vector<ReportBand> bands;
    // The report code: its events in the script language.
    QString code;

    ReportBand* findBand(BandKind kind);
    bool operator==(const ReportTemplate&) const = default;
};

// A4 paper, 6350 um margins, a page header, a detail and a page footer band of 13229 um each.
ReportTemplate NewReportLayout();

// Every component of the layout, sub-reports' bands included, in layout order.
std::vector<ReportComponent*> AllComponents(ReportTemplate& layout);
std::vector<const ReportComponent*> AllComponents(const ReportTemplate& layout);
ReportComponent* FindComponent(ReportTemplate& layout, const QString& name);
// "Label1", "Label2", ...: the first name of that stem that no component has.
QString UniqueComponentName(ReportTemplate& layout, const QString& stem);
QString ComponentTypeStem(ComponentType type);
