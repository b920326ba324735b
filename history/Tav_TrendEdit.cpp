#include "history/Tav_Trend.h"
#include "history/ui/XTrendSheet.h"
#include "platform/AppendFile.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include <QFileInfo>
#include <exception>

namespace {
// The program's debug log, when its folder is there (as the log of the main program writes it).
void DebugLine(const QString& text)
{
    const QString folder = Paths::DebugLogFolder();
    if (QFileInfo(folder).isDir())
        AppendFile::Append(Paths::Join(folder, QStringLiteral("Vitrel2.log")), Cp1250::Encode(text) + "\r\n");
}
}   // namespace

// The sheet belongs with the trend's dialogs.
int Tav_Trend::Edit()
{
    try {
        XTrendSheet sheet(*this, ElementHost::Current().Window());
        if (UiServices::Get().RunModal(sheet) != QDialog::Accepted)
            return 0;
    } catch (const std::exception&) {
        DebugLine(QStringLiteral("Tav_Trend 1965"));
        return 0;
    }
    // The preview browses whole days from a chosen time: a fixed start has no meaning there.
    if (previewOn_)
        fixedStart_ = 0;
    else
        previewActive_ = 0;
    return 1;
}
