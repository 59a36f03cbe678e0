#include "capture/register_screens.h"

#include "capture/rename_u.h"
#include "capture/summary_loterry_u.h"
#include "platform/ui/modal_screens.h"

namespace {

// The lottery ticket review and its rename dialog.
void RegisterReviewScreens() {
    RegisterScreen(QStringLiteral("Tsummary_loterry_f"),
                   [](QWidget* parent) { return std::make_unique<Tsummary_loterry_f>(parent); });
    RegisterScreen(QStringLiteral("Trename_f"),
                   [](QWidget* parent) { return std::make_unique<Trename_f>(parent); });
}

} // namespace

void RegisterCaptureScreens() { RegisterReviewScreens(); }
