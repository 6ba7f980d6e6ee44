// The date fields of the windows: "dd.MM.yyyy" with a calendar to pick
// from, in Slovak whatever the desktop's language, as the program writes
// every date the Slovak way.
#pragma once

class QDateTimeEdit;

namespace bralvo::platform {

// Sets the display form, the calendar pop-up and the Slovak locale of the
// field and of its calendar (month and day names, Monday first).
void SetUpDateField(QDateTimeEdit &field);

} // namespace bralvo::platform
