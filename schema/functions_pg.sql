-- The portable SQL functions, under the same names as the ones the program registers on SQLite.
-- Month and year steps clamp to the month's end, as interval arithmetic does. Counts are bigint
-- so integer columns and the program's int8 parameters both fit; an untyped date text resolves
-- to the text form and answers in the same text form as SQLite does.

create or replace function add_period(unit varchar, n bigint, ts timestamp) returns timestamp
language sql immutable as $$
  select case lower(unit)
    when 'd' then ts + make_interval(days => cast(n as integer))
    when 'ww' then ts + make_interval(days => 7 * cast(n as integer))
    when 'm' then ts + make_interval(months => cast(n as integer))
    when 'yyyy' then ts + make_interval(years => cast(n as integer))
  end
$$;

create or replace function add_period(unit varchar, n bigint, d date) returns date
language sql immutable as $$
  select cast(add_period(unit, n, cast(d as timestamp)) as date)
$$;

create or replace function add_period(unit varchar, n bigint, ts text) returns text
language sql immutable as $$
  select case when length(ts) <= 10
    then to_char(add_period(unit, n, cast(ts as date)), 'YYYY-MM-DD')
    else to_char(add_period(unit, n, cast(ts as timestamp)), 'YYYY-MM-DD HH24:MI:SS')
  end
$$;

create or replace function year_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(year from ts) as integer) $$;

create or replace function month_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(month from ts) as integer) $$;

create or replace function day_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(day from ts) as integer) $$;

create or replace function days_between(a timestamp, b timestamp) returns integer
language sql immutable as $$ select cast(b as date) - cast(a as date) $$;
