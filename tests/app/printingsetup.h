// What a test of printed documents installs before it prints: the report
// machinery the program installs at start-up, the program's built-in
// texts, and the shipped print languages where the program looks for them
// (the test's data folder).
#pragma once

#include "report/engine/trpengine.h"
#include "report/engine/trpmemotextlayout.h"
#include "report/engine/trppreviewpages.h"
#include "services/builtintexts.h"
#include "services/globals.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace bralvo::test {

inline void InstallPrinting()
{
    report::installMemoTextLayout();
    report::installReportEngine();
    report::installPreviewPages();
    services::LoadDefaultTexts();
}

inline void InstallPrintingWithShippedLanguages()
{
    InstallPrinting();
    const QDir shipped(QStringLiteral(BRALVO_SOURCE_DIR "/app/languages"));
    const QString languages = services::DataRoot + QStringLiteral("Languages/");
    QDir().mkpath(languages);
    for (const QString &file : shipped.entryList({QStringLiteral("*.ilng")}))
        QFile::copy(shipped.filePath(file), languages + file);
}

} // namespace bralvo::test
