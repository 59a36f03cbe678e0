/*
 * Checks SetScreenValue, which sets a named property on a QObject. The property is either declared
 * with Q_PROPERTY or created beforehand with DeclareScreenValue. An unknown name or a value that
 * cannot convert throws std::logic_error with a message naming the class and the property. A
 * refusal keeps the old value and adds no dynamic property.
 */
#include "core/screen_value.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The moc output for these two MEMBER properties comes from the .moc include at the end.
class ValueTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fvn MEMBER fvn)
    Q_PROPERTY(QDate fvstdate MEMBER fvstdate)
public:
    QString fvn;
    QDate fvstdate;
};

struct Refusal {
    const char* name;
    QVariant value;
    const char* message;
};

// Every entry must throw with exactly its message, and an accepted value fails the test.
template <size_t N> void ExpectRefused(QObject& target, const Refusal (&refused)[N]) {
    for (const Refusal& c : refused) {
        try {
            SetScreenValue(target, c.name, c.value);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace

TEST(SetScreenValue, SetsDeclaredPropertiesAndRefusesOthersByName) {
    ValueTarget target;
    SetScreenValue(target, "fvn", QStringLiteral("670000001"));
    SetScreenValue(target, "fvstdate", QDate(2024, 3, 10));
    EXPECT_EQ(target.fvn, "670000001");
    EXPECT_EQ(target.fvstdate, QDate(2024, 3, 10));

    const Refusal refused[] = {
        {"fvm", QStringLiteral("x"), "ValueTarget declares no property fvm"},
        {"fvstdate", QVariant::fromValue(QObjectList()),
         "The property fvstdate of ValueTarget does not take a value of type QList<QObject*>"},
    };
    ExpectRefused(target, refused);
    // A refused unknown name must not create a dynamic property.
    EXPECT_TRUE(target.dynamicPropertyNames().isEmpty());
    EXPECT_EQ(target.fvstdate, QDate(2024, 3, 10));
}

TEST(SetScreenValue, SetsAPropertyTheObjectDeclaredForItself) {
    QObject target;
    target.setObjectName(QStringLiteral("edit"));
    // Declaring the property with an empty QString fixes its type, so the 7 set later is stored as
    // the text "7".
    DeclareScreenValue(target, "fspclty", QString());
    SetScreenValue(target, "fspclty", QStringLiteral("A1"));
    EXPECT_EQ(target.property("fspclty"), QVariant(QStringLiteral("A1")));
    SetScreenValue(target, "fspclty", 7);
    EXPECT_EQ(target.property("fspclty"), QVariant(QStringLiteral("7")));

    const Refusal refused[] = {
        {"fother_type", QStringLiteral("x"), "QObject declares no property fother_type"},
        {"fspclty", QVariant::fromValue(QObjectList()),
         "The property fspclty of QObject does not take a value of type QList<QObject*>"},
    };
    ExpectRefused(target, refused);
    EXPECT_EQ(target.dynamicPropertyNames(), QList<QByteArray>{"fspclty"});
    EXPECT_EQ(target.property("fspclty"), QVariant(QStringLiteral("7")));
}

#include "test_screen_value.moc"
