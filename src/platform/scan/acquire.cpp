/*
 * Runs one acquisition from a ScanSource: it applies the settings, optionally shows the source's
 * options dialog, then scans, optionally behind a cancellable progress window. AcquireIntoView
 * builds hooks that insert each page into a MultiPageView's page list and forward progress to the
 * view's signal.
 */
#include "platform/scan/acquire.h"

#include "platform/imaging/multi_page_view.h"
#include "platform/scan/scan_options_dialog.h"
#include "platform/ui/modal_screens.h"

#include <QProgressDialog>
#include <memory>

int Acquire(ScanSource& source, const AcquireSettings& settings, const AcquireHooks& hooks) {
    // The settings are applied first, so the dialog shows values that already include them and its
    // changes are set on top.
    source.apply(settings);
    if (settings.showSourceDialog) {
        std::vector<ScanOption> options = source.options();
        if (!options.empty()) {
            ScanOptionsDialog dialog(source.name(), std::move(options));
            if (ExecModal(dialog) != QDialog::Accepted)
                return 0;
            // Only the values the user changed are written back to the source.
            for (const auto& [name, value] : dialog.changedValues())
                source.setOption(name, value);
        }
    }
    if (!settings.progressIndicators)
        return source.scan(hooks);
    QProgressDialog window(source.name(), QStringLiteral("Cancel"), 0, 100);
    window.setObjectName(QStringLiteral("ScanProgress"));
    window.setMinimumDuration(0);
    // The copy keeps the caller's page hook and wraps progress and cancellation, so both the
    // window and the caller see them.
    AcquireHooks shown = hooks;
    shown.progress = [&](int percent) {
        window.setValue(percent);
        if (hooks.progress)
            hooks.progress(percent);
    };
    shown.cancelled = [&] { return window.wasCanceled() || (hooks.cancelled && hooks.cancelled()); };
    return source.scan(shown);
}

int AcquireIntoView(ScanSource& source, const AcquireSettings& settings, MultiPageView& view,
                    std::function<bool()> cancelled) {
    AcquireHooks hooks;
    // The hooks capture the view by reference; Acquire uses them only before it returns.
    hooks.page = [&](PageImage&& page) {
        PageList& pages = view.pages();
        pages.insert(pages.insertionIndex(), page);
    };
    hooks.progress = [&](int percent) { emit view.progress(percent); };
    hooks.cancelled = std::move(cancelled);
    return Acquire(source, settings, hooks);
}
