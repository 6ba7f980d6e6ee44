// The program's wording of texts that are no number or date: the
// platform's conversion errors read from the UI text table (numbers
// 680-684), so a language file translates them with the rest.
#pragma once

namespace bralvo::services {

// Makes every later conversion error use the UI text table. LoadDefaultTexts
// does it; the texts are read at each error, so a language loaded later
// applies too.
void InstallConversionTexts();

} // namespace bralvo::services
