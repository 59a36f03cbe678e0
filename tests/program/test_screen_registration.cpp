/*
 * Registers the screens of every module and checks each name from the main menu and
 * ScreenName::All against the registry. A missing name fails unless it is in ExpectedMissing, and
 * a listed name that is now registered only prints a note. Each main menu name must also be a
 * ScreenName constant. The registry is cleared at the end.
 */
#include "admin/register_screens.h"
#include "archive/register_screens.h"
#include "capture/register_screens.h"
#include "core/register_screens.h"
#include "core/screen_names.h"
#include "core/zev_menu_u.h"
#include "platform/ui/modal_screens.h"
#include "reports/register_screens.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The screens that are named but not built yet; each takes its name off when it is registered.
const QStringList ExpectedMissing = {
    ScreenName::OpdCapture, // not part of this edition: nothing creates it
};

} // namespace

TEST(ScreenRegistration, EveryNamedScreenIsRegisteredOrExpectedMissing) {
    RegisterCoreScreens();
    RegisterCaptureScreens();
    RegisterArchiveScreens();
    RegisterReportsScreens();
    RegisterAdminScreens();
    QStringList named = MainMenuScreens();
    for (QLatin1StringView name : ScreenName::All)
        named.append(name);
    // A name found in both lists is checked only once.
    named.removeDuplicates();
    for (const QString& name : named) {
        const bool expectedMissing = ExpectedMissing.contains(name);
        if (IsScreenRegistered(name) && expectedMissing)
            std::cout << "Now registered, take it off the expected-missing list: " << name.toStdString()
                      << '\n';
        else if (!IsScreenRegistered(name) && !expectedMissing)
            ADD_FAILURE() << name.toStdString() << " is neither registered nor expected missing";
    }
    for (const QString& name : MainMenuScreens())
        EXPECT_TRUE(std::find(ScreenName::All.begin(), ScreenName::All.end(), name) != ScreenName::All.end())
            << name.toStdString() << " has no screen name constant";
    ClearScreenRegistry();
}
