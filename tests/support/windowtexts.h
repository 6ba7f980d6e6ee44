// The texts a window shows a user, and their words: what the language
// tests search for English left in a Slovak window.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace bralvo::test {

// Caption, hints, button, label, group and tab titles, list entries and
// menu items; none empty.
inline QStringList WindowTexts(QWidget &window)
{
    QStringList texts{window.windowTitle()};
    for (QWidget *w : window.findChildren<QWidget *>()) {
        texts << w->toolTip();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        if (auto *m = qobject_cast<QMenu *>(w))
            for (QAction *a : m->actions())
                texts << a->text();
    }
    texts.removeAll(QString());
    return texts;
}

// The lower-cased words of at least minLetters letters in the texts.
inline QSet<QString> WordsOf(const QStringList &texts, int minLetters)
{
    const QRegularExpression word(QStringLiteral("\\p{L}{%1,}").arg(minLetters));
    QSet<QString> out;
    for (const QString &text : texts)
        for (const QRegularExpressionMatch &m : word.globalMatch(text))
            out.insert(m.captured().toLower());
    return out;
}

} // namespace bralvo::test
