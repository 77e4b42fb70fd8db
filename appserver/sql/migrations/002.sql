-- Step 2: the schema records its own version. Each step of the schema adds
-- one row, in the transaction that makes its changes; the database's version
-- is the highest. A database without this table is at version 1.
CREATE TABLE GN_VESQU (
  VER_ESQU INTEGER NOT NULL PRIMARY KEY,
  FEC_ESQU TIMESTAMP(3) NOT NULL
)
