/*
 * Notes the arguments of the slots driven on it in call order and counts log-offs, without acting
 * on them.
 */
#include "RuntimeWindowProbe.h"

RuntimeWindowProbe::RuntimeWindowProbe(QObject *parent) : EventRecorder(parent) {}

void RuntimeWindowProbe::slot_activateScreen(int screen)
{
    activatedScreens.append(screen);
}

void RuntimeWindowProbe::slot_logOn(int group)
{
    logons.append(group);
}

void RuntimeWindowProbe::slot_logOff()
{
    ++logoffs;
}

void RuntimeWindowProbe::slot_readRecipeFromPLC(int recipe, int record, bool overwrite)
{
    // The flag becomes a number to fit the list: recipe 2, record 5 with overwrite gives {2, 5,
    // 1}.
    recipeReads.append({recipe, record, overwrite ? 1 : 0});
}

void RuntimeWindowProbe::slot_writeRecipeToPLC(int recipe, int record)
{
    recipeWrites.append({recipe, record});
}
