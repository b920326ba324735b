#include "history/Tav_Trend.h"
#include "history/ui/XTrendSheet.h"
#include "platform/TpDebugLog.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include <exception>

// The sheet belongs with the trend's dialogs.
int Tav_Trend::Edit()
{
    try {
        XTrendSheet sheet(*this, ElementHost::Current().Window());
        if (UiServices::Get().RunModal(sheet) != QDialog::Accepted)
            return 0;
    } catch (const std::exception&) {
        TpDebugLog().Write(QStringLiteral("Tav_Trend 1965"));
        return 0;
    }
    // The preview browses whole days from a chosen time: a fixed start has no meaning there.
    if (previewOn_)
        fixedStart_ = 0;
    else
        previewActive_ = 0;
    return 1;
}
