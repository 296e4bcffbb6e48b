/*
 * Puts the file name into the message handed to TransText and keeps name and cause for whoever
 * catches the error.
 */
#include "report/report_open_error.h"

#include "platform/base/message_hook.h"

EReportOpenError::EReportOpenError(const std::string& fileName, const std::optional<TOpenFailure>& failure)
    : EReportError(TransText("Cannot read the report file \"" + fileName + "\".")),
      FFileName(fileName),
      FFailure(failure)
{
}
