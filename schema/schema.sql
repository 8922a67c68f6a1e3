-- PlantDesk installation schema: one text for PostgreSQL and SQLite.
--
-- Column types are the ones both engines accept: integer, smallint (flags, 0/1), varchar(n),
-- text (memo), numeric(18,4) (quantities, prices, money), double precision, date and
-- timestamp(0). The installer swaps the few that differ:
--   blob    bytea on PostgreSQL, blob on SQLite
--   autoid  an id the database numbers itself (identity on PostgreSQL, rowid on SQLite)
-- Identifiers stay unquoted: PostgreSQL folds them to lower case, and the program looks every
-- column up without regard to case.
--
-- Every statement ends with ';' at the end of its line; function bodies go between $$ quotes.
-- Objects that version 3.4 introduced carry the marker "-- @since 3.4": a whole statement when
-- the marker stands on the line before it, a single column when it ends the column's line. The
-- earlier layout, which the fixed upgrade starts from, is built without them.
--
-- Each module appends its tables below, with the seed rows right after their table.


-- Operators, rights and data restrictions ------------------------------------------------------

create table operator (
    LoginId varchar(30) not null primary key,
    Password varchar(128),
    Name varchar(30),
    Contact varchar(100),
    Note varchar(200),
    Menus text,
    Rights text
);

-- The built-in system operator. Its password is empty: stored, like every password, as an
-- Argon2id hash (that of the empty text); "sa" holds every right without a rights list.
insert into operator (LoginId, Password, Name, Contact, Note, Menus, Rights)
values ('sa', '$argon2id$v=19$m=262144,t=3,p=1$khZsyfC5018eJBOLb81xTQ$zjT/mswzLzz9lNvI5zRUEo7L6Vhpw98Y7j72W0eLdE0',
        '系统管理员', '', '', '', '');

-- One row per restricted operator; the code-range columns are kept but not used.
create table coderight (
    LoginId varchar(30) not null primary key,
    IsFree smallint,
    Prefix varchar(50),
    Postfix varchar(50),
    BeginInt integer,
    EndInt integer,
    Digit integer,
    DeptSql text,
    ValueVisible smallint,
    PartnoVisible smallint,
    FactoryVisible smallint,
    DayEdit smallint,
    ChangeHint smallint,
    Notes varchar(200)
);

create table deptrights (
    Id integer not null primary key,
    OperatorId varchar(30),
    DeptId integer
);


-- Settings: numbered values, options and pick lists, the company ---------------------------------

create table keyvalue (
    KeyId integer not null primary key,
    Vint integer,
    Vstr text,
    Vfloat double precision,
    Vbool smallint
);

-- 0 feedback form on exit: off; 1 tip of the day after login: on; 129 first window: desktop.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (0, 0, '', 0, 0);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (1, 0, '', 0, 1);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (129, 0, '', 0, 0);

-- Field labels from key 0 upwards without gaps; 900-902 are the shift pick lists.
create table options (
    Key integer not null primary key,
    Label varchar(50),
    List text
);

create table Company (
    Id integer not null primary key,
    CompanyName varchar(100),
    Manager varchar(30),
    Tel varchar(30),
    Fax varchar(30),
    Address varchar(100),
    Zip varchar(10),
    Profile text,
    Updated smallint
);

-- The one company record, empty until the company dialog fills it in.
insert into Company (Id, CompanyName, Manager, Tel, Fax, Address, Zip, Profile, Updated)
values (1, '', '', '', '', '', '', '', 0);
