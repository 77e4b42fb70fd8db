-- Step 8: the history of the parameter records (NM_ECOPR) and of the
-- companies' report layouts (GN_DISRE), written by the database itself in
-- triggers (008-sqlite.sql, 008-postgresql.sql), so that every writer is
-- recorded: this server, other programs and plain SQL alike. Only zadmin
-- historial depurar removes rows, the oldest first.
--
-- GN_HISTO, one row a change. COD_EMPR has no foreign key: the history
-- outlives the company and the record it describes. IDE_REGI is the
-- record's identity (IDE_ECPR; null for GN_DISRE), which follows a record
-- across changes of its key. LLA_ANTE and LLA_DESP are the key before and
-- after (null for an insert and for a delete): a JSON array of the key
-- columns in the order of the primary key, without blanks between the
-- elements, numbers as numbers and text as JSON strings without its
-- trailing blanks: [1,"01","S",100,"BAN",3,"0570-0012-3456","AHR"].
-- OPE_HIST: 'A' insert, 'M' change, 'B' delete. USU_HIST: the user's
-- code; on PostgreSQL the role that signed in when it is no user of the
-- suite, on SQLite "(otro programa)" for a write of another program.
-- HOR_HIST: the database's clock, in the writer's time zone. LOT_HIST: the
-- import that made the change, null outside one.
CREATE TABLE GN_HISTO (
  IDE_HIST ${IDENTITY},
  TAB_HIST CHAR(8) NOT NULL,
  COD_EMPR SMALLINT NOT NULL,
  IDE_REGI BIGINT,
  LLA_ANTE TEXT,
  LLA_DESP TEXT,
  OPE_HIST CHAR(1) NOT NULL,
  USU_HIST VARCHAR(63) NOT NULL,
  HOR_HIST TIMESTAMP(3) NOT NULL,
  LOT_HIST VARCHAR(40)
)
;
-- The conflict dialog follows one record's changes.
CREATE INDEX GN_HISTO_REGISTRO ON GN_HISTO (IDE_REGI)
;
-- GN_HISCA, one row for each field a change set or cleared: an insert
-- lists every field it gives a value, a delete every field that had one, a
-- change every field whose value it changed. The audit columns (ACT_USUA,
-- ACT_HORA, ACT_ESTA) and the identity are the history's own and never
-- listed; a change of nothing else leaves no history. Values as text, null
-- for a null: text without its trailing blanks; a whole number as its
-- digits; a DOUBLE PRECISION that is a whole number below 10^15 in
-- magnitude as its digits too, any other with 15 significant digits (in
-- plain decimals on PostgreSQL; SQLite writes an exponent beyond 10^15 and
-- below 10^-4, which the values of these tables never reach).
CREATE TABLE GN_HISCA (
  IDE_HIST BIGINT NOT NULL,
  COD_EMPR SMALLINT NOT NULL,
  CAM_HISC VARCHAR(30) NOT NULL,
  ANT_HISC TEXT,
  DES_HISC TEXT,
  PRIMARY KEY (IDE_HIST, CAM_HISC)
) ${WITHOUT_ROWID}
