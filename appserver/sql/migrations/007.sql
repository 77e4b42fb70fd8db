-- Step 7: every parameter record gets an identity of its own, IDE_ECPR,
-- given by the database and never changed, so that a record whose key
-- fields (account, account type, entity...) another user changed is still
-- found as the same record. Clients read it and never write it; the rest of
-- the step, which fills it, is each backend's own (007-sqlite.sql,
-- 007-postgresql.sql).
ALTER TABLE NM_ECOPR ADD COLUMN IDE_ECPR INTEGER
