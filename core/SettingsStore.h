#pragma once

// Where the program keeps its settings (QSettings' organisation and
// application): the program, miravo-cli and the access code all read the
// same store.
namespace SettingsStore {

inline constexpr const char* Organization = "VKT srl";
inline constexpr const char* Application = "InterfacciaVKT";

} // namespace SettingsStore
