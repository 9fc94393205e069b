// The file dialogs of op-settings and project files: the menus', the panel's buttons' (through
// OpWinHooks, which ExecutionWinHooksInstall fills) and the question at the end of a session.
#pragma once

// Each runs its dialog, then the writer or the reader. 0, or 1 when the dialog was cancelled.
int LoadOpSettingsDialog(void);
int SaveOpSettingsDialog(void);
int LoadProjectDialog(void);
int SaveProjectDialog(void);

// The op panel's Load and Save buttons run the op-settings dialogs.
void ExecutionWinHooksInstall(void);
