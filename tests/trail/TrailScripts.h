#pragma once

// A database as made before the change trail: its triggers, procedure and table gone (a
// TestDatabase extra script).
inline const char *const DropTrail = "sql:drop trigger employees_jejak;\n"
                                     "drop trigger dokter_jejak;\n"
                                     "drop trigger m_poli_jejak;\n"
                                     "drop trigger puskesmas_jejak;\n"
                                     "drop procedure jejak_kolom;\n"
                                     "drop table jejak_perubahan;\n"
                                     "commit;\n";
