// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Ends the program once `window` has painted its first frame, printing the peak resident
// memory in KiB on stdout.
void QuitAfterFirstFrame(QWidget* window);
