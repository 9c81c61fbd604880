#pragma once

#include "HintMsgPage.h"

#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message panel that shows up and records its text, so the
// pages' blocking questions and notices can run in tests.
class PanelAnswerer : public QObject
{
public:
    explicit PanelAnswerer(bool ok = true)
        : m_ok(ok)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::allWidgets()) {
                auto* panel = qobject_cast<HintMsgPage*>(w);
                if (!panel || !panel->isVisible() || m_seen.contains(panel))
                    continue;
                m_seen << panel;
                texts << panel->messageLabel()->text();
                QPushButton* b = (m_ok || !panel->cancelButton()->isVisible()) ? panel->okButton()
                                                                                : panel->cancelButton();
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            }
            // Panels are reused; forget the ones that have closed.
            for (int i = m_seen.size() - 1; i >= 0; --i)
                if (!m_seen.at(i) || !m_seen.at(i)->isVisible())
                    m_seen.removeAt(i);
        });
        m_timer.start(10);
    }
    void setOk(bool ok) { m_ok = ok; }
    QStringList texts;

private:
    QTimer m_timer;
    bool m_ok;
    QList<QPointer<HintMsgPage>> m_seen;
};
