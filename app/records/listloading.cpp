// Loading a record window's entry when its list's selection moves.
#include "app/records/listloading.h"

#include <QEvent>
#include <QListWidget>

#include <utility>

namespace bralvo::app {

namespace {

class SelectionLoader : public QObject {
public:
    SelectionLoader(QListWidget &list, std::function<void()> load) : QObject(&list), m_load(std::move(load))
    {
        // A click selects on the press and reports itself on the release.
        list.viewport()->installEventFilter(this);
        connect(&list, &QListWidget::itemSelectionChanged, this, [this] {
            m_loadedSincePress = true;
            m_load();
        });
        connect(&list, &QListWidget::itemClicked, this, [this] {
            if (!std::exchange(m_loadedSincePress, false))
                m_load();
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_loadedSincePress = false;
        return false;
    }

private:
    std::function<void()> m_load;
    bool m_loadedSincePress = false;
};

} // namespace

void LoadOnSelection(QListWidget &list, std::function<void()> load)
{
    new SelectionLoader(list, std::move(load));
}

} // namespace bralvo::app
