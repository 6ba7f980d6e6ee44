// Conversion errors worded from the UI text table.
#include "services/conversiontexts.h"

#include "platform/conversionerror.h"
#include "services/uitexts.h"

namespace bralvo::services {
namespace {

// Maps each conversion kind to its UI text number, 680 through 684.
int textNumber(platform::ConversionKind kind)
{
    switch (kind) {
    case platform::ConversionKind::FloatValue:
        return 680;
    case platform::ConversionKind::IntegerValue:
        return 681;
    case platform::ConversionKind::Date:
        return 682;
    case platform::ConversionKind::Time:
        return 683;
    case platform::ConversionKind::DateTime:
        return 684;
    }
    // A value outside the listed enumerators takes the float wording.
    return 680;
}

QString uiWording(platform::ConversionKind kind, const QString &text)
{
    // The refused text fills the placeholder of the chosen UI text.
    return FillPlaceholders(MessageText(textNumber(kind)), {text});
}

} // namespace

void InstallConversionTexts()
{
    platform::setConversionWording(&uiWording);
}

} // namespace bralvo::services
