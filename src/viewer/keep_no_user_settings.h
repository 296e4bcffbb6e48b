#pragma once

// Sends the settings of the user's scope nowhere, once per process.
void KeepNoUserSettings();
