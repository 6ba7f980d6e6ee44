// The rate the buttons "Načítať kurz z internetu" (bill editor) and
// "Kurz" (payments window) fetch. Only a home currency of SKK or CZK has a
// source (the Slovak or the Czech national bank); for any other, and for a
// rate the source does not know for that day, the user is told in a
// warning and the caller keeps the rate the user typed.
#pragma once

#include <QString>
#include <optional>

namespace bralvo::app {

struct DownloadedRate {
    double rate = 0;    // home units for `amount` foreign units
    double amount = 0;  // foreign units the rate is quoted for, above 0
};

// The rate of foreignIso on date ("dd.mm.yyyy") from the source of
// homeIso (letter case ignored). nullopt, after the warning UI text 698
// (no source) or 699 (no rate found, or the bank's figures are no
// positive numbers), when there is nothing to fill in. A failed download
// throws services::DownloadError before anything is shown.
std::optional<DownloadedRate> DownloadRate(const QString &homeIso, const QString &foreignIso, const QString &date);

} // namespace bralvo::app
