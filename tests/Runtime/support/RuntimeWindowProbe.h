#pragma once

#include "EventRecorder.h"

// Stands where the runtime window stands: the signals the tag service
// listens to, the slots it drives, and the events it posts.
class RuntimeWindowProbe : public EventRecorder
{
    Q_OBJECT
public:
    explicit RuntimeWindowProbe(QObject *parent = nullptr);

    QList<int> activatedScreens;
    QList<int> logons;
    int logoffs = 0;
    QList<QList<int>> recipeReads;
    QList<QList<int>> recipeWrites;

signals:
    void screenChanged(int screen, bool isPopup);
    void popupAboutToShow(int screen, bool isPopup);
    void popupAboutToHide(int screen, bool isPopup);

public slots:
    void slot_activateScreen(int screen);
    void slot_logOn(int group);
    void slot_logOff();
    void slot_readRecipeFromPLC(int recipe, int record, bool overwrite);
    void slot_writeRecipeToPLC(int recipe, int record);
};
