#pragma once

// A database as made before the change trail: its triggers, procedures and table gone (a
// TestDatabase extra script).
inline const char *const DropTrail = "sql:drop trigger employees_jejak;\n"
                                     "drop trigger dokter_jejak;\n"
                                     "drop trigger m_poli_jejak;\n"
                                     "drop trigger puskesmas_jejak;\n"
                                     "drop procedure jejak_peristiwa;\n"
                                     "drop procedure jejak_catat;\n"
                                     "drop procedure jejak_tulis;\n"
                                     "drop table jejak_perubahan;\n"
                                     "commit;\n";
