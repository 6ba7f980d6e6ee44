// What the pages of the settings window share: the sections of the
// settings file they hold, how their controls are made (each named as its
// member, which language files and tests find it by), and two values more
// than one page reads.
#pragma once

#include "platform/regionalsettings.h"
#include "services/globals.h"

#include <QLabel>
#include <QString>

namespace bralvo::app::settingspages {

inline const QString kGeneral = QStringLiteral("General");
inline const QString kBackups = QStringLiteral("Backups");
inline const QString kFaktura = QStringLiteral("Faktura");
inline const QString kMena = QStringLiteral("Mena");
inline const QString kTlac = QStringLiteral("Tlac");

// The control with its object name and, when text is given, its text.
template <typename W>
W *named(W *widget, const char *name, const QString &text = QString())
{
    widget->setObjectName(QLatin1String(name));
    if constexpr (requires { widget->setText(text); })
        if (!text.isEmpty())
            widget->setText(text);
    return widget;
}

inline QLabel *label(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(parent), name, QString::fromUtf8(text));
}

// Where the database lives while [General] Directory is empty.
inline QString defaultDatabaseFolder()
{
    return services::DataRoot + QStringLiteral("Data/");
}

inline QChar decimalSeparator()
{
    return platform::regionalSettings().decimalSeparator;
}

} // namespace bralvo::app::settingspages
