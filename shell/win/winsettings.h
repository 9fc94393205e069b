// The Windows side of the settings files: the platform's private-profile calls, the screen's
// measurements and the Windows directory, installed behind the portable settings code.
#pragma once

// Start-up calls it before SettingsLoad and PluginSettingsLoad.
void SettingsUsePlatform(void);
// Measures FrameBorderWidth, FrameBorderHeight and CaptionInset.
void MeasureFrameMetrics(void);
// Measures the screen's depth and size and the frame metrics.
void MeasureScreen(void);
// Records the frame's and every open tool window's rectangle in the position settings. Returns 0.
int SaveWindowPositions(void);
