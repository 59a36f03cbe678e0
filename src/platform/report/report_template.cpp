/*
 * Answers questions about a layout held in memory: whether a component shows text or a field,
 * where the band of a kind is, and which components exist at any depth, including inside
 * sub-reports. It also builds the starting layout and picks free component names. That naming
 * rests on FindComponent, which searches the flattened list AllComponents builds.
 */
#include "platform/report/report_template.h"

bool ReportComponent::isText() const {
    switch (type) {
    case ComponentType::Label:
    case ComponentType::DBText:
    case ComponentType::Memo:
    case ComponentType::Expression:
    case ComponentType::SystemVariable:
        return true;
    default:
        return false;
    }
}

bool ReportComponent::isBound() const {
    // A database text always counts as bound; a memo counts only while its field is set.
    return type == ComponentType::DBText || (type == ComponentType::Memo && !field.isEmpty());
}

bool ReportComponent::operator==(const ReportComponent&) const = default;

// Returns the first band of that kind. The pointer points into the bands vector, so it must not be
// kept once bands are added or removed.
ReportBand* ReportTemplate::findBand(BandKind kind) {
    for (auto& band : bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

ReportTemplate NewReportLayout() {
    ReportTemplate layout;
    layout.bands = {
        ReportBand{BandKind::PageHeader, QStringLiteral("Header"), 13229, true, {}},
        ReportBand{BandKind::Detail, QStringLiteral("Detail"), 13229, true, {}},
        ReportBand{BandKind::PageFooter, QStringLiteral("Footer"), 13229, true, {}},
    };
    return layout;
}

namespace {

// One template body serves both the const and the non-const AllComponents. It walks depth first,
// so a sub-report comes just before the components of its own bands.
template <class Bands, class Component> void collect(Bands& bands, std::vector<Component*>& out) {
    for (auto& band : bands)
        for (auto& component : band.components) {
            out.push_back(&component);
            collect(component.bands, out);
        }
}

} // namespace

std::vector<ReportComponent*> AllComponents(ReportTemplate& layout) {
    std::vector<ReportComponent*> out;
    collect(layout.bands, out);
    return out;
}

std::vector<const ReportComponent*> AllComponents(const ReportTemplate& layout) {
    std::vector<const ReportComponent*> out;
    collect(layout.bands, out);
    return out;
}

ReportComponent* FindComponent(ReportTemplate& layout, const QString& name) {
    // The search ignores case, so "label1" finds "Label1".
    for (auto* component : AllComponents(layout))
        if (component->name.compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

QString UniqueComponentName(ReportTemplate& layout, const QString& stem) {
    // Tries 1, 2, 3, … and returns the first free name: with Label1 and Label3 present it returns
    // Label2. The loop ends because a layout has only finitely many components.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!FindComponent(layout, name))
            return name;
    }
}

QString ComponentTypeStem(ComponentType type) {
    switch (type) {
    case ComponentType::Label:
        return QStringLiteral("Label");
    case ComponentType::DBText:
        return QStringLiteral("DBText");
    case ComponentType::Memo:
        return QStringLiteral("Memo");
    case ComponentType::Expression:
        // An expression text's stem is "Variable", not the enumerator's name.
        return QStringLiteral("Variable");
    case ComponentType::SystemVariable:
        return QStringLiteral("SystemVariable");
    case ComponentType::Line:
        return QStringLiteral("Line");
    case ComponentType::Shape:
        return QStringLiteral("Shape");
    case ComponentType::Image:
        return QStringLiteral("Image");
    case ComponentType::SubReport:
        return QStringLiteral("SubReport");
    }
    // Every enumerator returns inside the switch, so this line is reached only for a value outside
    // the enumeration.
    return QStringLiteral("Component");
}
