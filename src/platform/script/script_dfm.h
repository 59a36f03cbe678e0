#pragma once
// The text form description of a unit (".dfm"): nested "object Name: TClass ... end" blocks (also
// "inherited" and "inline") with property assignments "Name = value" and event names
// ("OnClick = Button1Click"). Values: numbers, strings ('...' #13 joined, "+" across lines),
// identifiers, sets [a, b], lists ( ... ), binary data { ... } and collections < item ... end >.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct DfmProperty;

struct DfmValue {
    enum class Kind { Integer, Double, String, Identifier, Set, List, Binary, Collection };
    Kind kind = Kind::Identifier;
    qint64 integer = 0;
    double real = 0;
    // String, Identifier and Binary (hex digits).
    QString text;
    QStringList set;
    std::vector<DfmValue> items;
    std::vector<std::vector<DfmProperty>> collection;
};

struct DfmProperty {
    // Dotted as written ("Font.Name", "Items.Strings").
    QString name;
    DfmValue value;
    int line = 0;
};

struct DfmObject {
    QString name;
    QString className;
    std::vector<DfmProperty> properties;
    std::vector<DfmObject> children;
    int line = 0;
};

// Raises ScriptError with the line of the first error; nesting is bounded.
DfmObject ParseDfm(const QString& text);
