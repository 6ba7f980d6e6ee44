// Which documents print the texts the users and the customers windows
// keep, and the check those windows make at saving. A bill prints them
// on the bill layout in use, its receipts with it; the bill list and the
// four overviews print the current firm and the names their filters
// chose (the user's name, the customer's name with its IČO). A text one
// of these documents cannot show whole would leave it cut, so the
// windows do not take it. The other bill layout is not the firm's
// printer: turning to it measures the texts then (tfnastavenia), and a
// bill whose kept texts it cannot show is cut after one question. Which
// document prints which text is read from the layouts themselves, and
// every figure is a measured one (textoverflows.h).
#pragma once

#include "app/printedboxes.h"
#include "app/textoverflows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class QLineEdit;

namespace bralvo::app {

// The texts of one record by their columns (printedfields.h
// HeldColumns). A text not given is not measured, and a box of a receipt
// or a list that prints it is left out.
using HeldTexts = QHash<QString, QString>;

// The layouts measured, in the order a tie between them is told: the
// bill layout given (the one in use, or the one the settings turn to),
// both receipts, the bill list and the overviews of bills, customers,
// categories and items.
QStringList HeldTextDocuments(const QString &billLayout);

// The figures the texts of `columns` must be shortened to where some
// document cannot show them whole beside the record's other texts (a
// shared row "PSČ, Mesto" measured with both, the customer's name with
// its IČO as the lists' filter prints them). The figures hold together:
// with every text named shortened to its figure, every document shows
// every text of `columns` whole. Each is as large as the others'
// shortening allows, a text being measured beside the others at the
// length they will have: every text a document cuts is shortened to its
// cut (the document that prints the least of it, the first of
// HeldTextDocuments on a tie), again until none is cut; then, in the
// order of `columns`, each is given back whole and measured beside the
// others as they are by then: one every document now shows whole is not
// named; otherwise it takes that measure's cut where every text still
// shows whole with it, and keeps its shortened length where not.
// Texts of the record not in `columns` are measured as they are. The
// named columns in their order (name: the column), each with the cut of
// the document that set its figure (characters: what prints; selectFrom:
// where the part to shorten starts; document and report: that
// document); empty where every document shows every text whole. Throws
// bralvo::Error when a layout does not load.
QList<TextOverflow> HeldTextCuts(const HeldTexts &record, const QStringList &columns, const QString &billLayout);

// The record's texts a receipt or a list prints, as value answers their
// bracketed names ("db_psc": "firma_psc", "db_vystavil": "uzivatel");
// the customer a lists' filter prints ("db_odberatelovi", the name,
// " - " and the IČO) parted at its last " - " into "odberatel_nazov" and
// "odberatel_ico". A name value does not answer is left out.
HeldTexts PrintedHeldTexts(const MemoValue &value);

// The columns of the texts printed by the bracketed name: one, two for
// the customer of a lists' filter, none for a name the windows do not
// keep.
QStringList PrintedHeldColumns(const QString &name);

// The texts of the firm and of its users (records: one per user, each
// with the firm's texts, as FirmUsersPrintQuery gives them) that the
// documents cannot show whole with the bill layout given (HeldTextCuts
// of each user's record with every column of the firm and the user, the
// text as stored): the firm's once, with the least figure any user's
// record gives, then each user's with the user's name, in the users'
// order. Throws bralvo::Error when a layout does not load.
QList<TextOverflow> TurnBlockingTexts(const QList<HeldTexts> &users, const QString &billLayout);

// True when the field's text prints whole where the bill layout prints
// `name` (db_opravnenie, fakturujemvam: BillTextOverflows). Otherwise
// the warning of UI text 673 names the field by its caption
// (numberfields.h FieldCaption) with the bill layout, the box's rows and
// what prints of the text (CutAtWords), the field's tab page is shown,
// the field takes the focus with the part that does not fit selected,
// and false is returned. Throws bralvo::Error when the layout does not
// load.
bool CheckPrintedField(QLineEdit &field, const QString &name, bool dotMatrix);

// A window's fields, each with the column its text is held in.
using HeldFields = QList<std::pair<QString, QLineEdit *>>;

// True when every document (HeldTextDocuments of billLayout, the one in
// use) shows every field's text whole. Otherwise
// every field a document cuts is named (HeldTextCuts, in the given
// order), each with its warning (on a bill layout UI text 673 naming it,
// on another document 760 naming the report; the field named by
// numberfields.h FieldCaption): one field's warning alone; for several,
// UI text 761 first (the figures hold when all are shortened), then
// each, parted by blank lines. The first field's tab page is shown, it
// takes the focus with its part to shorten selected, and false is
// returned: the caller saves nothing. Throws bralvo::Error when a
// layout does not load.
bool CheckHeldFields(const HeldFields &fields, const QString &billLayout);

} // namespace bralvo::app
