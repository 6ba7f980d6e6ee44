// Storing the bill of the bill editor: one faktury row, its lines, its
// deducted advance bills, and for an edited bill the previous version's
// payments moved onto the new row.
//
// The whole save is one transaction: the removal of the previous version,
// the insert and every dependent row are kept together or not at all, so
// a refused number (automatic numbering off), a failing statement or a
// failing number increment leaves the stored bill as it was.
#pragma once

#include "db/billform.h"

#include <QString>

namespace bralvo::db {

// True when the bill was stored; its number then stands in the editor
// (BillSaveUi::showStoredNumber) and its new id is handed over
// (BillSaveUi::keepStoredBillId). False after a refused check, shown as a
// warning (UI texts 185, 217, 186, 187, 189, 208, 188, and 666 or 667
// naming the bill of another year that carries the number) with the focus
// on the control concerned; nothing is written then. Reads BillIsNew,
// BillIsAdvance, the Loaded* references, CurrentUserName/Id and the
// settings [Faktura] FullAutoCislovanie, [Mena] DomacaMenaZobr/Iso.
// An edited bill (BillIsNew off) replaces the row form.loadedBillId names,
// or without it the live bill of the editor's number and issue year.
// Numbering: a number a live bill of the type carries in the issue year,
// or in any other year, is taken, without regard to case ("fa2700001"
// while FA2700001 lives); with automatic numbering on (the default) a
// taken number becomes NextBillNumber of the issue year, else it is
// refused. An edited bill keeping the number it was stored with is held
// only to that exact number in its own year, so stored duplicates of
// other years or of another case stay.
// An edited bill that was paid stays paid while its amount due is not
// higher than the stored version's (in its main currency, or in home
// currency when the main currency changed) or its payments cover it;
// otherwise it is stored unpaid. A bill with nothing due is stored paid.
// Throws ESQLiteException on a database error, bralvo::Error when an
// advance bill entry names no live advance bill, and
// platform::ConversionError when automatic numbering meets a number whose
// digits exceed 64 bits; nothing is written in any of these cases.
bool SaveBill(const BillFormValues &form, BillSaveUi &ui);

// The inserts of the dependent rows, inside the caller's transaction
// (each is its own savepoint).
void SaveBillLines(const QString &billId, const std::vector<BillLine> &lines);
// Each entry is looked up among the advance bills of listYear, then of
// the bill's issue year (issueYear). Throws bralvo::Error naming the entry
// when neither has it.
void SaveBillAdvanceLinks(const QString &billId, const QStringList &entries, const QString &listYear,
                          const QString &issueYear);
// One link per id, in order. Throws bralvo::Error when an id names no
// live advance bill (of whatever year).
void SaveBillAdvanceLinksByIds(const QString &billId, const std::vector<QString> &advanceIds);
void MoveBillPayments(const QString &oldBillId, const QString &newBillId);

} // namespace bralvo::db
