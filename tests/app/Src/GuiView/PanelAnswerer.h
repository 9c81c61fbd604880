#pragma once

#if __has_include("HintMsgPage.h")
#include "HintMsgPage.h"
#define PANEL_ANSWERER_HINT_PAGES 1
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message panel that shows up and records its text, so the
// pages' blocking questions and notices can run in tests. Message boxes and
// the runtime's question dialogs (class ConfirmDialog: a label and an
// OK/Cancel box) are answered the same way.
class PanelAnswerer : public QObject
{
public:
    explicit PanelAnswerer(bool ok = true)
        : m_ok(ok)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::allWidgets()) {
                if (!w->isVisible() || m_seen.contains(w))
                    continue;
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    watch(box);
                    texts << box->text();
                    QAbstractButton* b = box->button(m_ok ? QMessageBox::Ok : QMessageBox::Cancel);
                    if (!b)
                        b = box->button(m_ok ? QMessageBox::Yes : QMessageBox::No);
                    if (!b)
                        b = box->buttons().value(0);
                    if (b)
                        QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                    continue;
                }
                if (w->inherits("ConfirmDialog")) {
                    auto* buttons = w->findChild<QDialogButtonBox*>();
                    auto* label = w->findChild<QLabel*>();
                    if (!buttons)
                        continue;
                    watch(w);
                    texts << (label ? label->text() : QString());
                    QAbstractButton* b = buttons->button(m_ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                    QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
                    continue;
                }
#ifdef PANEL_ANSWERER_HINT_PAGES
                auto* panel = qobject_cast<HintMsgPage*>(w);
                if (!panel || !panel->isVisible() || m_seen.contains(panel))
                    continue;
                watch(panel);
                texts << panel->messageLabel()->text();
                QPushButton* b = (m_ok || !panel->cancelButton()->isVisible()) ? panel->okButton()
                                                                                : panel->cancelButton();
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
#endif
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

protected:
    // A panel that closes is forgotten at once: one that closes and shows
    // again between two looks is a new question.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            for (int i = m_seen.size() - 1; i >= 0; --i)
                if (m_seen.at(i).data() == watched)
                    m_seen.removeAt(i);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    void watch(QWidget* w)
    {
        m_seen << w;
        w->installEventFilter(this);
    }

    QTimer m_timer;
    bool m_ok;
    QList<QPointer<QWidget>> m_seen;
};
