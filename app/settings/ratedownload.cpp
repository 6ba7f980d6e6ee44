// The exchange-rate download of the bill editor and the payments window.
#include "app/settings/ratedownload.h"

#include "platform/error.h"
#include "services/exchangerates.h"
#include "services/messages.h"
#include "services/numbers.h"
#include "services/uitexts.h"

namespace bralvo::app {

namespace {

constexpr int kNoSourceText = 698;
constexpr int kNotFoundText = 699;

// A figure the bank wrote ("30,126", "30.126", "100"); nullopt when it
// is missing, no number or not above 0 (the sources' "not found").
std::optional<double> positiveFigure(const QString &text)
{
    try {
        const double value = services::ParseNumber(text);
        if (value > 0)
            return value;
    } catch (const Error &) {
    }
    return std::nullopt;
}

} // namespace

std::optional<DownloadedRate> DownloadRate(const QString &homeIso, const QString &foreignIso, const QString &date)
{
    services::RateResult result;
    if (homeIso.compare(QLatin1String("SKK"), Qt::CaseInsensitive) == 0) {
        result = services::GetNbsRate(date, foreignIso);
    } else if (homeIso.compare(QLatin1String("CZK"), Qt::CaseInsensitive) == 0) {
        result = services::GetCnbRate(date, foreignIso);
    } else {
        services::ShowMessageBox(services::FillPlaceholders(services::MessageText(kNoSourceText), {homeIso}),
                                 services::kMbWarning);
        return std::nullopt;
    }
    const std::optional<double> rate = positiveFigure(result.rate);
    const std::optional<double> amount = positiveFigure(result.amount);
    if (!rate || !amount) {
        services::ShowMessageBox(
            services::FillPlaceholders(services::MessageText(kNotFoundText), {foreignIso, date}),
            services::kMbWarning);
        return std::nullopt;
    }
    return DownloadedRate{*rate, *amount};
}

} // namespace bralvo::app
