-- Step 6: functions with side effects are no one's but the superusers'.
-- Every volatile function of this database (pg_proc.provolatile = 'v', the
-- catalog's own word for "has effects or reads what changes"), in pg_catalog
-- and in every other schema, is taken from PUBLIC and from the module's
-- roles: writing WAL or logical decoding messages, signalling, locking or
-- notifying other sessions, large objects and server files, statistics
-- resets, sleeping, running SQL text of their own. Superusers keep them;
-- functions created later are checked by zadmin verificar.
--
-- Kept for everyone (pg_catalog): the clocks, random numbers and the state
-- of a transaction by its id, which the module's statements and the
-- settling of a commit use. Kept for zorvik_usuario only: set_config (the
-- server's own connections set their session with it, before the reader
-- takes its role) and nextval/currval, which also need rights on the
-- sequence, given only on the module's own. A trigger that needs more runs
-- SECURITY DEFINER. Type input and output, operators' support of indexes,
-- trigger and language handlers are called by the server itself, without
-- this right. zadmin verificar keeps the same two lists (DatabaseCheck.cpp).
DO $$
DECLARE
  open_to_all CONSTANT text[] := ARRAY['now', 'clock_timestamp', 'statement_timestamp', 'random',
                                       'pg_current_xact_id', 'pg_xact_status', 'txid_current'];
  users_only CONSTANT text[] := ARRAY['set_config', 'nextval', 'currval'];
  f regprocedure;
BEGIN
  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
           WHERE p.provolatile = 'v'
             AND NOT (p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = ANY (open_to_all))
  LOOP
    EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC, zorvik_lector, zorvik_usuario', f);
  END LOOP;
  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
           WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = ANY (users_only)
  LOOP
    EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO zorvik_usuario', f);
  END LOOP;
END
$$
