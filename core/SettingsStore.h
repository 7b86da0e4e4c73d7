#pragma once

// Where the program keeps its settings (QSettings' organisation and
// application): the program, miravo-cli and the access code all read the
// same store.
namespace SettingsStore {

inline constexpr const char* Organization = "VKT srl";
inline constexpr const char* Application = "InterfacciaVKT";
// The program's own name, which names its data folder (the backups').
inline constexpr const char* ProgramName = "miravo";

} // namespace SettingsStore
