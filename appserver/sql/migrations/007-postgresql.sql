-- Step 7 on PostgreSQL: the rows there are numbered once in key order, then
-- the column becomes an identity (GENERATED ALWAYS) drawn from its own
-- sequence, which a row inserted without it takes whoever inserts it; an
-- update may not set it. The users' role writes every column but the
-- identity: nobody gets rights on its sequence, which the identity needs not.
UPDATE NM_ECOPR SET IDE_ECPR = n.fila
  FROM (SELECT ctid AS fisica, ROW_NUMBER() OVER (ORDER BY COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI,
                                                            COD_CUEN, TIP_CUEN) AS fila
          FROM NM_ECOPR) n
  WHERE NM_ECOPR.ctid = n.fisica
;
ALTER TABLE NM_ECOPR ALTER COLUMN IDE_ECPR SET NOT NULL
;
ALTER TABLE NM_ECOPR ALTER COLUMN IDE_ECPR ADD GENERATED ALWAYS AS IDENTITY
;
SELECT setval(pg_get_serial_sequence('nm_ecopr', 'ide_ecpr'), COALESCE(MAX(IDE_ECPR), 0) + 1, false) FROM NM_ECOPR
;
ALTER TABLE NM_ECOPR ADD CONSTRAINT NM_ECOPR_IDENTIDAD UNIQUE (IDE_ECPR)
;
REVOKE INSERT, UPDATE ON NM_ECOPR FROM zorvik_usuario
;
GRANT INSERT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, NIT_ENTI,
              COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT),
      UPDATE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, NIT_ENTI,
              COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT)
  ON NM_ECOPR TO zorvik_usuario
