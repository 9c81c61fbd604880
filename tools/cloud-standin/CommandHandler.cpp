#include "CommandHandler.h"

CommandHandler::~CommandHandler() = default;
