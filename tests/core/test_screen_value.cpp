#include "core/screen_value.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class ValueTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fvn MEMBER fvn)
    Q_PROPERTY(QDate fvstdate MEMBER fvstdate)
public:
    QString fvn;
    QDate fvstdate;
};

} // namespace

TEST(SetScreenValue, SetsDeclaredPropertiesAndRefusesOthersByName) {
    ValueTarget target;
    SetScreenValue(target, "fvn", QStringLiteral("670000001"));
    SetScreenValue(target, "fvstdate", QDate(2024, 3, 10));
    EXPECT_EQ(target.fvn, "670000001");
    EXPECT_EQ(target.fvstdate, QDate(2024, 3, 10));

    const struct {
        const char* name;
        QVariant value;
        const char* message;
    } refused[] = {
        {"fvm", QStringLiteral("x"), "ValueTarget declares no property fvm"},
        {"fvstdate", QVariant::fromValue(QObjectList()),
         "The property fvstdate of ValueTarget does not take a value of type QList<QObject*>"},
    };
    for (const auto& c : refused) {
        try {
            SetScreenValue(target, c.name, c.value);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(target.dynamicPropertyNames().isEmpty());
    EXPECT_EQ(target.fvstdate, QDate(2024, 3, 10));
}

#include "test_screen_value.moc"
