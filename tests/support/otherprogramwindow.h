// A window of another program, as far as the window manager and the
// program under test can tell: a plain top-level window on an X
// connection of its own (its own client), which the manager maps, stacks
// and gives the keyboard to like any other. Needs a display in DISPLAY.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

struct xcb_connection_t;

namespace bralvo::test {

class OtherProgramWindow {
public:
    // Connects and maps the window at once, where the manager puts a
    // window asking for that place and size.
    explicit OtherProgramWindow(const QRect &geometry = QRect(40, 40, 240, 120));
    ~OtherProgramWindow(); // the connection and the window go
    OtherProgramWindow(const OtherProgramWindow &) = delete;
    OtherProgramWindow &operator=(const OtherProgramWindow &) = delete;

    // Empty when the window was made; else why not.
    QString error() const { return m_error; }
    std::uint32_t id() const { return m_window; }

private:
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_window = 0;
    QString m_error;
};

} // namespace bralvo::test
