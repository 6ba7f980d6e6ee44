// A firm of twelve users, each with a long company e-mail and a signature
// text with a title: the dot-matrix bill cannot print their texts, and
// the warning that refuses the turn to it names all 24, laid out whole
// taller than any screen the program is made for.
#pragma once

#include "db/database.h"
#include "db/tsqlitedatabase.h"
#include "db/tsqlitetable.h"

#include <QString>

namespace bralvo::test::twelveusers {

constexpr int kUsers = 12;

inline QString email(int user)
{
    return QStringLiteral("fakturacia.pobocka%1@podlahy-kovac-sro.sk").arg(user, 2, 10, QLatin1Char('0'));
}
inline QString signature(int user)
{
    return QString::fromUtf8("Ing. Mária Kováčiková %1, PhD., vedúca strediska").arg(user);
}
inline QString userName(int user)
{
    return QString::fromUtf8("Užívateľ %1").arg(user);
}
inline QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The live users get the long texts, and users are added up to twelve.
inline void addToFirm()
{
    db::DbConnection->ExecSql(QStringLiteral("UPDATE uzivatelia SET email = %1, text_podpis = %2 WHERE existuje = 1")
                                  .arg(sqlText(email(1)), sqlText(signature(1))));
    const auto table = db::DbConnection->GetTable(QStringLiteral("SELECT COUNT(*) FROM uzivatelia WHERE existuje = 1"));
    const int live = table->MoveFirst() ? table->FieldAsString(0).toInt() : 0;
    for (int user = live + 1; user <= kUsers; ++user)
        db::DbConnection->ExecSql(
            QStringLiteral("INSERT INTO uzivatelia (uzivatel, username, password, admin, email, text_podpis, "
                           "id_firma, existuje) VALUES (%1, %2, '', 0, %3, %4, 1, 1)")
                .arg(sqlText(userName(user)), sqlText(QStringLiteral("user%1").arg(user)), sqlText(email(user)),
                     sqlText(signature(user))));
}

} // namespace bralvo::test::twelveusers
