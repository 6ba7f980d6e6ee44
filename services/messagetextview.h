// The text of the program's message box: plain text laid out at the
// width it is given, broken between words and, where one word alone is
// wider than a line (a path with a long folder name), inside that word,
// so no character ever lies past its right edge.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

namespace bralvo::services {

class MessageTextView : public QWidget {
public:
    // text breaks lines at LF only; it is shown as typed, never as rich text.
    explicit MessageTextView(const QString &text, QWidget *parent = nullptr);
    ~MessageTextView() override;

    QString text() const { return m_text; }

    // Width of the widest line when no line is broken.
    int naturalWidth() const;
    // Width of the widest single word (no blank inside).
    int widestWord() const;
    // Height the text needs at the width given (at least one line).
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A line as drawn at the current width: its characters and where
    // they lie in this widget.
    struct Line {
        QString text;
        QRectF rect;
    };
    QList<Line> lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    using Layouts = std::vector<std::unique_ptr<QTextLayout>>;
    // Lays every paragraph out at width into layouts; the height taken.
    int layOut(int width, Layouts &layouts) const;

    QString m_text;
    Layouts m_layouts;  // laid out at the widget's width
};

} // namespace bralvo::services
