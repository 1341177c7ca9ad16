-- The pristine backup catalogue: the list of backups, its counter and the
-- names of the backup types.

CREATE TABLE bak_db (
    bak_id   INTEGER PRIMARY KEY,
    bak_time TEXT,
    bak_desc TEXT,
    bak_file TEXT,
    bak_type INTEGER
);

CREATE TABLE Seq (
    SeqType INTEGER PRIMARY KEY,
    SeqId   INTEGER
);

CREATE TABLE dict_def (
    dict_id    INTEGER,
    dict_note  TEXT,
    "class"    INTEGER,
    class_note TEXT,
    show_index INTEGER,
    dict_flag  INTEGER,
    PRIMARY KEY (dict_id, "class")
);

INSERT INTO Seq VALUES (1, 1);  -- bak_db.bak_id

INSERT INTO dict_def VALUES (1, '备份类型', 1, '手工备份', 1, 0);
INSERT INTO dict_def VALUES (1, '备份类型', 2, '自动备份', 2, 0);
